import QtQuick
import QtQuick.Layouts
import Quorvale

// Exports, backups, imports and the upkeep of the stored data.
ColumnLayout {
    property var screen
    spacing: 0

    BulkRefreshTile {
        Layout.fillWidth: true
    }
}
