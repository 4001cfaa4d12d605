import QtQuick
import QtQuick.Controls
import Quorvale

// The look the chips share: a rounded outline that fills when selected, an optional leading
// icon or view, the label, a tooltip and the focus ring of the key layer.
AbstractButton {
    id: chip

    property bool selected: false
    property string leadingIcon
    // A leading view of the caller's own (a colour dot) instead of the icon.
    property alias leadingData: leadingSlot.data
    property color selectedFill: Theme.colors.secondaryContainer
    property color selectedInk: Theme.colors.onSecondaryContainer
    property bool struck: false
    property string tooltip

    readonly property color ink: selected ? selectedInk : Theme.colors.onSurfaceVariant

    implicitHeight: 32
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    leftPadding: leadingIcon !== "" || leadingSlot.children.length > 0 ? 8 : 12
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
        id: row
        spacing: 6
        Item {
            id: leadingSlot
            visible: children.length > 0
            width: childrenRect.width
            height: childrenRect.height
            anchors.verticalCenter: parent.verticalCenter
        }
        Icon {
            visible: chip.leadingIcon !== "" && !leadingSlot.visible
            name: chip.leadingIcon
            size: 18
            color: chip.ink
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
        border.color: Theme.colors.outline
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
