import QtQuick
import QtQuick.Layouts
import Quorvale

// The user guide, the introduction, the tour and the feedback mail.
ColumnLayout {
    id: section
    property var screen
    spacing: 0

    ListRow {
        objectName: "settings-help"
        leadingIcon: "menu_book"
        title: L10n.settingsHelpGuide
        subtitle: L10n.settingsHelpGuideHint
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.router.openHelp()
    }
    ListRow {
        objectName: "settings-manual"
        leadingIcon: "picture_as_pdf"
        title: L10n.helpManual
        subtitle: L10n.helpManualHint
        enabled: !manual.running
        Layout.fillWidth: true
        onClicked: manual.save(section)
    }
    HelpManualSaver {
        id: manual
        app: App
    }
    ListRow {
        objectName: "settings-intro"
        leadingIcon: "waving_hand"
        title: L10n.settingsShowIntro
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        // Only opens it: whether it opens by itself at start stays as decided.
        onClicked: section.screen.router.push("/welcome")
    }
    ListRow {
        objectName: "settings-tour"
        leadingIcon: "tour"
        title: L10n.settingsTour
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.startTour()
    }
    FeedbackTile {
        Layout.fillWidth: true
    }
}
