import QtQuick
import QtQuick.Layouts
import Quorvale

// The way to the sync page and the name of this device.
ColumnLayout {
    id: section
    property var screen
    readonly property SyncSettingsModel model: screen.model.sync
    readonly property SyncModel status: screen.syncStatus
    spacing: 0

    ListRow {
        objectName: "settings-sync"
        leadingIcon: "sync"
        title: L10n.settingsSyncTile
        subtitle: {
            if (!section.model.syncConfigured)
                return L10n.settingsSyncNotSetUp
            return section.model.syncModeLabel + " \u00b7 " + (section.status.phase === "error"
                ? L10n.commonError : L10n.msg.settingsSyncLastSynced(Formats.relativeTime(section.status.lastSuccess)))
        }
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.router.go("/settings/sync")
    }
    ListRow {
        objectName: "settings-device-name"
        leadingIcon: "devices"
        title: L10n.settingsDeviceName
        subtitle: section.model.deviceName
        Layout.fillWidth: true
        onClicked: section.screen.prompt.ask(L10n.settingsDeviceName, section.model.deviceName, false,
                                             answer => { if (answer !== null) section.model.setDeviceName(answer) })
    }
}
