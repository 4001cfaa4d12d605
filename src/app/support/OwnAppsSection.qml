pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Quorvale

// The entries of the settings section "More apps": one row per app; a row opens its dialog.
ColumnLayout {
    id: section
    spacing: 0

    Repeater {
        model: OwnApps.apps
        ListRow {
            id: appRow
            required property string appId
            required property string name
            required property string description
            required property string iconAsset
            objectName: "own-app-" + appId
            Layout.fillWidth: true
            title: name
            titleLines: 2
            subtitle: description
            subtitleLines: 3
            trailingIcon: "chevron_right"
            leadingData: [OwnAppIcon { asset: appRow.iconAsset; size: 40 }]
            onClicked: section.showDialog(appId)
        }
    }

    function showDialog(appId: string) {
        dialog.app = OwnApps.app(appId)
        dialog.open()
    }

    OwnAppDialog { id: dialog }
}
