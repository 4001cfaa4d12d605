import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Whether the collection holds this very edition (green, with the count and where one copy
// stands) or only another edition of the album (amber). `ownership` is ownershipBadgeData's map.
Rectangle {
    id: badge

    property var ownership: ({})
    // The badge is as wide as its content, up to this.
    property real maximumWidth: 100000

    readonly property bool exact: ownership.exact === true
    readonly property color ink: ownership.color !== undefined ? ownership.color : "#E0A100"

    objectName: exact ? "owned-exact" : "owned-album"
    implicitWidth: Math.min(row.implicitWidth + 12, maximumWidth)
    implicitHeight: row.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: Qt.rgba(ink.r, ink.g, ink.b, 0.15)
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 4
        Icon {
            name: badge.exact ? "check_circle" : "library_music"
            size: 13
            color: badge.ink
        }
        Label {
            id: text
            text: badge.ownership.text || ""
            font.pixelSize: 11
            font.bold: true
            color: badge.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }
}
