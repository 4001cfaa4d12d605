import QtQuick
import QtQuick.Controls
import Quorvale

// A menu entry 48 high with a check mark in front while `marked`; entries without one keep the
// mark's room, so the labels of a menu line up.
MenuItem {
    id: item

    property bool marked: false

    implicitHeight: 48
    Accessible.role: Accessible.CheckBox
    Accessible.checked: marked

    contentItem: Row {
        spacing: 12
        leftPadding: 4
        Icon {
            name: "check"
            size: 20
            color: Theme.colors.primary
            opacity: item.marked ? 1 : 0
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: item.text
            font: Theme.type.bodyLarge
            color: item.enabled ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
