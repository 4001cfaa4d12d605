import QtQuick

// One line of chips that scrolls sideways when the window is too narrow for all of them, so a
// row of filters never grows into several lines and pushes the list under it out of sight. The
// chip with the keyboard focus is scrolled into view.
Flickable {
    id: strip

    default property alias chips: row.data
    property alias spacing: row.spacing

    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    contentHeight: row.implicitHeight
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        spacing: 8
    }

    FocusScroller { flickable: strip }
}
