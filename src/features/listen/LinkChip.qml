import QtQuick
import QtQuick.Controls
import Quorvale

// A chip that opens an address elsewhere: an icon and a short label in an outlined pill.
AbstractButton {
    id: chip

    property string iconName: "open_in_new"
    property string tooltip

    implicitHeight: 32
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Link
    Accessible.name: text
    ToolTip.visible: tooltip !== "" && hovered
    ToolTip.text: tooltip

    contentItem: Row {
        spacing: 6
        Icon {
            name: chip.iconName
            size: 18
            color: Theme.colors.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: chip.text
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.colors.onSurface
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        radius: 8
        color: chip.down ? Qt.rgba(0, 0, 0, 0.08) : chip.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
        border.width: 1
        border.color: Theme.colors.outline
    }

    FocusRing { inset: -3; radius: 11 }
}
