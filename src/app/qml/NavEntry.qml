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
    // What the entry needs to show label and shortcut uncut, selected (bold) or not, so the
    // sidebar can grow to its widest entry without moving when the selection moves.
    readonly property real fullWidth: leftPadding + 20 + 12 + Math.ceil(boldLabel.implicitWidth)
        + (shortcut !== "" ? 12 + shortcutText.implicitWidth : 0) + rightPadding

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

    // The shortcut's width decides the entry's; building the row at once costs nothing here.
    contentItem: RowLayout { // qmllint disable deferred-property-id
        spacing: 12
        Icon {
            name: entry.iconName
            size: 20
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurfaceVariant
        }
        Label {
            objectName: "nav-entry-label"
            text: entry.label
            elide: Text.ElideRight
            Layout.fillWidth: true
            font.weight: entry.selected ? Font.Bold : Font.Normal
            color: entry.selected ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface
        }
        Label {
            id: shortcutText
            objectName: "nav-entry-shortcut"
            visible: entry.shortcut !== ""
            text: entry.shortcut
            font.pixelSize: 11
            color: Theme.colors.onSurfaceVariant
        }
    }

    Label {
        id: boldLabel
        visible: false
        text: entry.label
        font.weight: Font.Bold
    }

    FocusRing {}

    TourAnchor {
        anchors.fill: parent
        name: entry.tourAnchor
    }
}
