import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One entry of the sidebar: icon, label, and the command's shortcut right-aligned and muted.
ItemDelegate {
    id: entry

    property string glyph: ""
    property string label: ""
    property string shortcut: ""
    property bool selected: false
    property string tourAnchor: ""

    implicitHeight: 40
    Layout.fillWidth: true
    leftPadding: 14
    rightPadding: 14

    background: Rectangle {
        radius: Theme.radius
        color: entry.selected ? Theme.colors.primaryContainer
             : entry.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
    }

    contentItem: RowLayout {
        spacing: 12
        Label {
            text: entry.glyph
            font.pixelSize: 17
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
            Layout.preferredWidth: 20
            horizontalAlignment: Text.AlignHCenter
        }
        Label {
            text: entry.label
            elide: Text.ElideRight
            Layout.fillWidth: true
            font.weight: entry.selected ? Font.Bold : Font.Normal
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
        Label {
            visible: entry.shortcut !== ""
            text: entry.shortcut
            font.pixelSize: 11
            color: Theme.colors.onSurfaceVariant
        }
    }

    TourAnchor {
        anchors.fill: parent
        name: entry.tourAnchor
    }
}
