import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One entry of the sidebar: icon, label, and the command's shortcut right-aligned and muted.
ItemDelegate {
    id: entry

    property string iconName: ""
    property string label: ""
    property string shortcut: ""
    property bool selected: false
    property string tourAnchor: ""
    implicitHeight: 40
    Layout.fillWidth: true
    leftPadding: 14
    rightPadding: 14
    focusPolicy: Qt.StrongFocus
    Accessible.name: label

    background: Rectangle {
        radius: Theme.radius
        color: entry.selected ? Theme.colors.primaryContainer
             : entry.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
    }

    contentItem: RowLayout {
        spacing: 12
        Icon {
            name: entry.iconName
            size: 20
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
        }
        Label {
            objectName: "nav-entry-label"
            text: entry.label
            // One line, never cut: a label wider than its room is set in a smaller size.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            font.pixelSize: Theme.type.bodyMedium.pixelSize
            elide: Text.ElideRight
            Layout.fillWidth: true
            font.weight: entry.selected ? Font.Bold : Font.Normal
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
        Label {
            objectName: "nav-entry-shortcut"
            visible: entry.shortcut !== ""
            text: entry.shortcut
            font.pixelSize: 11
            color: Theme.colors.onSurfaceVariant
        }
    }

    FocusRing {}

    TourAnchor {
        anchors.fill: parent
        name: entry.tourAnchor
    }
}
