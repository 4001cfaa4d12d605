import QtQuick
import QtQuick.Layouts
import Quorvale

// Theme, language and currency.
ColumnLayout {
    id: section
    property var screen
    readonly property AppearanceSettingsModel model: screen.model.appearance
    spacing: 0

    ThemeChooser {
        objectName: "settings-theme"
        mode: section.model.themeMode
        Layout.fillWidth: true
        onChosen: mode => section.model.setThemeMode(mode)
    }
    ListRow {
        objectName: "settings-language"
        leadingIcon: "language"
        title: L10n.settingsLanguage
        subtitle: section.model.languageLabel
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.chooseLanguage()
    }
    ListRow {
        objectName: "settings-currency"
        leadingIcon: "payments"
        title: L10n.settingsCurrency
        subtitle: section.model.currencyLabel
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.chooseCurrency()
    }
}
