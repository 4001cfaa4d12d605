import QtQuick
import QtQuick.Controls
import Quorvale

// The entries of the settings section "More apps": one row per app; a row opens its dialog.
Column {
    id: section
    property var apps: OwnApps.apps

    Repeater {
        model: section.apps
        ListRow {
            id: appRow
            required property var modelData
            objectName: "own-app-" + modelData.id
            width: section.width
            title: modelData.name
            titleLines: 2
            subtitle: modelData.description
            subtitleLines: 3
            trailingIcon: "chevron_right"
            leading: Component {
                OwnAppIcon { asset: appRow.modelData.icon; size: 40 }
            }
            onClicked: section.showDialog(modelData)
        }
    }

    function showDialog(app) {
        dialog.app = app
        dialog.open()
    }

    OwnAppDialog { id: dialog }
}
