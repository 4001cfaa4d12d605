import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The online catalogues: MusicBrainz, the Discogs token and username, covers, the contact.
ColumnLayout {
    id: section
    property var screen
    readonly property MetadataSettingsModel model: screen.model.metadata
    spacing: 0

    SwitchTile {
        objectName: "settings-musicbrainz"
        leadingIcon: "public"
        title: L10n.settingsUseMusicBrainz
        subtitle: L10n.settingsUseMusicBrainzSubtitle
        switchedOn: section.model.useMusicBrainz
        Layout.fillWidth: true
        onSwitched: on => section.model.setUseMusicBrainz(on)
    }
    ListRow {
        objectName: "settings-musicbrainz-account"
        leadingIcon: "account_circle"
        title: L10n.settingsMusicBrainzAccount
        subtitle: section.model.musicBrainzLoggedIn ? L10n.msg.settingsSignedInAs(section.model.musicBrainzUser)
                                                    : L10n.settingsMusicBrainzSignInHint
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: section.screen.router.push("/settings/musicbrainz")
    }
    ListRow {
        id: discogsTile
        objectName: "settings-discogs"
        leadingIcon: "key"
        title: L10n.settingsDiscogsToken
        subtitle: section.model.hasDiscogs ? L10n.settingsDiscogsTokenStored : L10n.settingsDiscogsTokenMissing
        rightPadding: removeToken.visible ? removeToken.width + 16 : 16
        Layout.fillWidth: true
        onClicked: section.screen.prompt.ask(L10n.settingsDiscogsTokenPrompt, "", true,
                                             answer => { if (answer !== null) section.model.setDiscogsToken(answer) })
        ToolButton {
            id: removeToken
            objectName: "settings-discogs-remove"
            visible: section.model.hasDiscogs
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            ToolTip.visible: hovered
            ToolTip.text: L10n.commonRemove
            Accessible.name: L10n.commonRemove
            contentItem: Icon { name: "delete_outline"; color: Theme.colors.onSurfaceVariant }
            onClicked: section.model.clearDiscogsToken()
            FocusRing { inset: 0; radius: width / 2 }
        }
    }
    ListRow {
        objectName: "settings-discogs-username"
        leadingIcon: "person"
        title: L10n.settingsDiscogsUsernameImport
        subtitle: section.model.hasDiscogsUsername ? section.model.discogsUsername : "\u2013"
        Layout.fillWidth: true
        onClicked: section.screen.prompt.ask(L10n.settingsDiscogsUsername, section.model.discogsUsername, false,
                                             answer => { if (answer !== null) section.model.setDiscogsUsername(answer) })
    }
    SwitchTile {
        objectName: "settings-download-covers"
        leadingIcon: "image"
        title: L10n.settingsDownloadCovers
        subtitle: L10n.settingsDownloadCoversSubtitle
        switchedOn: section.model.downloadCovers
        Layout.fillWidth: true
        onSwitched: on => section.model.setDownloadCovers(on)
    }
    ListRow {
        objectName: "settings-contact"
        leadingIcon: "alternate_email"
        title: L10n.settingsContact
        subtitle: section.model.contact !== "" ? section.model.contact
                                               : L10n.msg.settingsContactDefault(section.model.supportAddress)
        Layout.fillWidth: true
        onClicked: section.screen.prompt.ask(L10n.settingsContactPrompt, section.model.contact, false,
                                             answer => { if (answer !== null) section.model.setContact(answer) })
    }
}
