import QtQuick
import Quorvale

// The round mark of a tile in selection mode: a filled check when selected, else a dark ring.
Rectangle {
    id: mark
    property bool selected: false

    width: 26
    height: 26
    radius: 13
    border.width: 2
    border.color: "white"
    color: selected ? Theme.colors.primary : Qt.rgba(0, 0, 0, 0.35)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: selected

    Icon {
        anchors.centerIn: parent
        visible: mark.selected
        name: "check"
        size: 16
        color: Theme.colors.onPrimary
    }
}
