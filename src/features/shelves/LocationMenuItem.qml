import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A compartment in a location menu: a tick for the current compartment (which cannot be chosen)
// or a shelves icon, its name and its fill.
MenuItem {
    id: item

    property string trailing
    property bool current: false
    property string compartmentId

    enabled: !current
    contentItem: RowLayout {
        spacing: 12
        Icon {
            name: item.current ? "check" : "view_week"
            size: 18
            color: Theme.colors.onSurfaceVariant
        }
        Label {
            Layout.fillWidth: true
            text: item.text
            elide: Text.ElideRight
            color: item.enabled ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
        }
        Label {
            text: item.trailing
            font.pixelSize: 11
            color: Theme.colors.onSurfaceVariant
        }
    }
}
