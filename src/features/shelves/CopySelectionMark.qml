import QtQuick
import Quorvale

// A cover's mark in selection mode: the tick, filled and with a tint over the cover when selected.
// Made only while a selection is being made.
Item {
    id: mark

    property bool selected: false

    Rectangle {
        anchors.fill: parent
        radius: 6
        visible: mark.selected
        color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.25)
    }
    Rectangle {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: 22
        height: 22
        radius: 11
        color: mark.selected ? Theme.colors.primary : Qt.rgba(0, 0, 0, 0.35)
        border.width: 1.5
        border.color: "white"
        Icon {
            anchors.centerIn: parent
            visible: mark.selected
            name: "check"
            size: 16
            color: Theme.colors.onPrimary
        }
    }
}
