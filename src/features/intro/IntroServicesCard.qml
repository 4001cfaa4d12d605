pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The online services of the third introduction page, set up on the spot: MusicBrainz, the
// Discogs token, covers and the streaming services; then the ways to the help.
ColumnLayout {
    id: services

    property Router router
    property TextPrompt prompt
    readonly property SettingsScreenModel model: SettingsScreenModel { app: App }
    readonly property MetadataSettingsModel metadata: model.metadata
    readonly property StreamingSettingsModel streaming: model.streaming

    spacing: 0

    Connections {
        target: services.model
        function onFailed(message) { Messages.showMessage(services, message, true) }
    }

    function openHelp(topic, anchor) {
        if (router)
            router.openHelp(topic, anchor || "")
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: Theme.radius
        color: Theme.colors.surfaceContainerLow
        border.color: Theme.colors.outlineVariant

        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0

            SwitchTile {
                objectName: "intro-musicbrainz"
                leadingIcon: "public"
                title: L10n.settingsUseMusicBrainz
                subtitle: L10n.settingsUseMusicBrainzSubtitle
                switchedOn: services.metadata.useMusicBrainz
                Layout.fillWidth: true
                onSwitched: on => services.metadata.setUseMusicBrainz(on)
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.outlineVariant }
            ListRow {
                leadingIcon: "key"
                title: L10n.introDiscogsTitle
                subtitle: L10n.introDiscogsText
                subtitleLines: 4
                hoverEnabled: false
                Layout.fillWidth: true
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 12

                Rectangle {
                    objectName: "intro-discogs-stored"
                    visible: services.metadata.hasDiscogs
                    height: 32
                    width: storedRow.implicitWidth + 24
                    radius: 8
                    color: Theme.colors.secondaryContainer
                    Row {
                        id: storedRow
                        anchors.centerIn: parent
                        spacing: 6
                        Icon { name: "check"; size: 18; color: Theme.colors.onSecondaryContainer }
                        Label {
                            text: L10n.settingsDiscogsTokenStored
                            color: Theme.colors.onSecondaryContainer
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
                ActionButton {
                    objectName: "intro-discogs-add"
                    visible: !services.metadata.hasDiscogs
                    kind: "tonal"
                    text: L10n.introDiscogsAdd
                    onClicked: services.prompt.ask(L10n.settingsDiscogsTokenPrompt, "", true, answer => {
                        if (answer !== null)
                            services.metadata.setDiscogsToken(answer)
                    })
                }
                ActionButton {
                    objectName: "intro-discogs-howto"
                    kind: "text"
                    text: L10n.introDiscogsHowTo
                    onClicked: services.openHelp("online_services", "getting-a-discogs-token")
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.outlineVariant }
            SwitchTile {
                objectName: "intro-covers"
                leadingIcon: "image"
                title: L10n.settingsDownloadCovers
                subtitle: L10n.settingsDownloadCoversSubtitle
                switchedOn: services.metadata.downloadCovers
                Layout.fillWidth: true
                onSwitched: on => services.metadata.setDownloadCovers(on)
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.outlineVariant }
            Label {
                text: L10n.introStreamingTitle
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.colors.onSurface
                Layout.topMargin: 12
                Layout.leftMargin: 16
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 8
                Repeater {
                    model: services.streaming.options
                    // Chips, so that the choices read as choices before any is taken.
                    delegate: FilterChip {
                        id: choice
                        required property string name
                        required property string label
                        required property bool chosen
                        objectName: "intro-streaming-" + name
                        text: label
                        filterState: chosen ? "only" : "off"
                        onClicked: services.streaming.setService(choice.name, !choice.selected)
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        ActionButton {
            objectName: "intro-services-help"
            kind: "text"
            iconName: "menu_book"
            text: L10n.introServicesMore
            onClicked: services.openHelp("online_services")
        }
        ActionButton {
            objectName: "intro-privacy"
            kind: "text"
            iconName: "privacy_tip"
            text: L10n.settingsSectionPrivacy
            onClicked: services.openHelp("privacy")
        }
    }
}
