import QtQuick
import QtQuick.Controls
import Quorvale

// The look the chips share: a rounded outline that fills when selected, an optional leading
// icon, the label, a tooltip and a focus ring.
AbstractButton {
    id: chip

    property bool selected: false
    property string leadingIcon
    property color selectedFill: Theme.colors.secondaryContainer
    property color selectedInk: Theme.colors.onSecondaryContainer
    property bool struck: false
    property string tooltip
    // A small dot before the label (a shelf's colour); none while transparent.
    property color dotColor: "transparent"

    readonly property color ink: selected ? selectedInk : Theme.colors.onSurfaceVariant
    // The theme's outline is too pale to mark a chip on a card: an unselected chip would read as
    // a plain word. Its edge is the muted text colour, softened.
    readonly property color edge: Qt.rgba(Theme.colors.onSurfaceVariant.r, Theme.colors.onSurfaceVariant.g,
                                          Theme.colors.onSurfaceVariant.b, 0.6)

    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: leadingIcon !== "" ? 8 : 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected
    Accessible.name: text

    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.text: tooltip
    ToolTip.delay: 600

    contentItem: Row {
        spacing: 6
        Icon {
            visible: chip.leadingIcon !== ""
            name: chip.leadingIcon
            size: 18
            color: chip.ink
            anchors.verticalCenter: parent.verticalCenter
        }
        Rectangle {
            visible: chip.dotColor.a > 0
            width: 10
            height: 10
            radius: 5
            color: chip.dotColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "chip-label"
            text: chip.text
            font.family: Theme.type.labelLarge.family
            font.pixelSize: Theme.type.labelLarge.pixelSize
            font.weight: Theme.type.labelLarge.weight
            font.strikeout: chip.struck
            color: chip.ink
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        radius: 8
        color: chip.selected ? chip.selectedFill : "transparent"
        border.width: chip.selected ? 0 : 1
        border.color: chip.edge
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: chip.ink
            opacity: chip.down ? 0.14 : chip.hovered ? 0.07 : 0
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.primary
            visible: chip.visualFocus
        }
    }
}
