import QtQuick
import QtQuick.Layouts
import Quorvale

// Version, data sources, licences and the keyboard shortcuts.
ColumnLayout {
    id: section
    property var screen
    readonly property AboutSettingsModel model: screen.model.about
    spacing: 0

    ListRow {
        objectName: "about-version"
        leadingIcon: "info"
        title: section.model.versionTitle
        subtitle: section.model.subtitle
        hoverEnabled: false
        focusPolicy: Qt.NoFocus
        Layout.fillWidth: true
    }
    ListRow {
        objectName: "settings-data-sources"
        leadingIcon: "gavel"
        title: L10n.settingsDataSources
        subtitle: L10n.settingsDataSourcesMusicBrainz + " \u00b7 " + L10n.settingsDataSourcesCoverArtArchive + " \u00b7 "
                  + L10n.msg.settingsDataSourcesApple(L10n.settingsDataSourcesAppleCredit) + " \u00b7 "
                  + L10n.settingsDataSourcesDiscogsCredit
        subtitleLines: 12
        hoverEnabled: false
        focusPolicy: Qt.NoFocus
        Layout.fillWidth: true
    }
    ListRow {
        objectName: "settings-licenses"
        leadingIcon: "description"
        title: L10n.settingsLicenses
        Layout.fillWidth: true
        onClicked: section.screen.showLicenses()
    }
    ListRow {
        objectName: "settings-keyboard-shortcuts"
        leadingIcon: "keyboard"
        title: L10n.settingsKeyboardShortcuts
        subtitle: L10n.settingsKeyboardShortcutsHint
        Layout.fillWidth: true
        onClicked: section.screen.showShortcuts()
    }
}
