import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A menu entry: its label as the catalogue writes it, and its shortcut right-aligned in a column
// of its own in the muted colour. The entry is as wide as both need.
MenuItem {
    id: entry

    property string shortcut: ""

    contentItem: RowLayout {
        spacing: 32
        Label {
            objectName: "menu-item-label"
            text: entry.text
            color: entry.enabled ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
            opacity: entry.enabled ? 1 : 0.6
            Layout.fillWidth: true
        }
        Label {
            objectName: "menu-item-shortcut"
            visible: entry.shortcut !== ""
            text: entry.shortcut
            color: Theme.colors.onSurfaceVariant
            opacity: entry.enabled ? 1 : 0.6
            horizontalAlignment: Text.AlignRight
        }
    }

    FocusRing {}
}
