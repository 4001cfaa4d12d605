import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Exports, backup and restore, the imports and the upkeep of the stored data. The flows live in
// the model; this shows their tiles, the import report and the Discogs import's progress.
ColumnLayout {
    id: section
    objectName: "data-section"
    property var screen
    readonly property SettingsScreenModel screenModel: screen.model
    readonly property MetadataSettingsModel settings: screenModel.metadata
    readonly property bool discogsReady: settings.hasDiscogs && settings.hasDiscogsUsername
    readonly property alias actions: dataModel
    readonly property alias reportDialog: reportDialog
    readonly property alias progressDialog: progressDialog
    spacing: 0

    DataSectionModel {
        id: dataModel
        app: App
        context: section
        onReportReady: (text, errors, offerRefresh) => reportDialog.show(text, errors, offerRefresh)
        // A restore gives this device a new id, which the About section shows.
        onRestoreEnded: section.screenModel.refresh()
    }

    ListRow {
        objectName: "export-csv"
        leadingIcon: "table_chart"
        title: L10n.settingsExportCsv
        Layout.fillWidth: true
        onClicked: dataModel.exportCsv()
    }
    ListRow {
        objectName: "export-json"
        leadingIcon: "data_object"
        title: L10n.settingsExportJson
        Layout.fillWidth: true
        onClicked: dataModel.exportJson()
    }
    ListRow {
        objectName: "export-shelves"
        leadingIcon: "view_week"
        title: L10n.settingsExportShelves
        Layout.fillWidth: true
        onClicked: dataModel.exportShelves()
    }
    TileDivider {}
    ListRow {
        objectName: "backup-create"
        leadingIcon: "backup"
        title: L10n.settingsBackupCreate
        subtitle: L10n.settingsBackupCreateSubtitle
        Layout.fillWidth: true
        onClicked: dataModel.backup()
    }
    ListRow {
        objectName: "backup-restore"
        leadingIcon: "restore"
        title: L10n.settingsBackupRestore
        subtitle: L10n.settingsBackupRestoreSubtitle
        Layout.fillWidth: true
        onClicked: dataModel.restore()
    }
    TileDivider {}
    ListRow {
        objectName: "import-csv"
        leadingIcon: "upload_file"
        title: L10n.settingsImportCsv
        subtitle: L10n.settingsImportCsvSubtitle
        Layout.fillWidth: true
        onClicked: dataModel.importCsv()
    }
    ListRow {
        objectName: "import-discogs"
        leadingIcon: "cloud_download"
        title: L10n.settingsImportDiscogs
        subtitle: section.discogsReady ? L10n.msg.settingsImportDiscogsVia(section.settings.discogsUsername)
                                       : L10n.settingsImportDiscogsRequirements
        enabled: section.discogsReady
        Layout.fillWidth: true
        onClicked: dataModel.importDiscogs()
    }
    BulkRefreshTile {
        Layout.fillWidth: true
    }
    TileDivider {}
    ListRow {
        objectName: "rebuild-index"
        leadingIcon: "search"
        title: L10n.settingsRebuildIndex
        Layout.fillWidth: true
        onClicked: dataModel.rebuildIndex()
    }
    ListRow {
        objectName: "purge-images"
        leadingIcon: "cleaning_services"
        title: L10n.settingsPurgeImages
        Layout.fillWidth: true
        onClicked: dataModel.purgeImages()
    }

    ImportReportDialog {
        id: reportDialog
        onRefreshOffered: dataModel.startRefresh()
    }
    DiscogsImportDialog {
        id: progressDialog
        running: dataModel.discogsRunning
        imported: dataModel.discogsImported
    }
}
