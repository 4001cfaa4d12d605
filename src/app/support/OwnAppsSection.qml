pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Quorvale

// The entries of the settings section "More apps": one row per app; a row opens its dialog.
ColumnLayout {
    id: section
    spacing: 0
    property var apps: OwnApps.apps

    Repeater {
        model: section.apps
        ListRow {
            id: appRow
            required property var modelData
            objectName: "own-app-" + modelData.id
            Layout.fillWidth: true
            title: modelData.name
            titleLines: 2
            subtitle: modelData.description
            subtitleLines: 3
            trailingIcon: "chevron_right"
            leadingData: [OwnAppIcon { asset: appRow.modelData.icon; size: 40 }]
            onClicked: section.showDialog(modelData)
        }
    }

    function showDialog(app) {
        dialog.app = app
        dialog.open()
    }

    OwnAppDialog { id: dialog }
}
