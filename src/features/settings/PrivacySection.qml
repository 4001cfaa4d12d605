import QtQuick
import QtQuick.Layouts
import Quorvale

// What the application does not do, and the privacy policy.
ColumnLayout {
    id: section
    property var screen
    spacing: 0

    ListRow {
        objectName: "settings-privacy"
        leadingIcon: "privacy_tip"
        title: L10n.settingsPrivacyTitle
        titleLines: 2
        subtitle: L10n.settingsPrivacyText
        subtitleLines: 6
        hoverEnabled: false
        focusPolicy: Qt.NoFocus
        Layout.fillWidth: true
    }
    ListRow {
        objectName: "settings-privacy-policy"
        leadingIcon: "policy"
        title: L10n.settingsPrivacyPolicy
        trailingIcon: "open_in_new"
        trailingIconSize: 18
        Layout.fillWidth: true
        onClicked: Links.open(section.screen.model.about.privacyPolicyUrl)
    }
}
