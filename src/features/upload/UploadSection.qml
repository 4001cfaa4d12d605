import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The settings' upload section: the Discogs targets, the MusicBrainz account, the state of the
// upload with its run and cancel button, the records no catalogue knows, and what is sent.
ColumnLayout {
    id: section
    property Router router
    spacing: 0

    UploadModel {
        id: upload
        app: App
        Component.onCompleted: countMissing()
    }

    SwitchTile {
        objectName: "upload-discogs-collection"
        leadingIcon: "album"
        title: L10n.uploadDiscogsCollection
        subtitle: upload.discogsCollectionSubtitle
        switchedOn: upload.discogsCollection
        enabled: upload.hasDiscogs
        Layout.fillWidth: true
        onSwitched: on => upload.setDiscogsCollection(on)
    }
    SwitchTile {
        objectName: "upload-discogs-wants"
        leadingIcon: "favorite_border"
        title: L10n.uploadDiscogsWants
        subtitle: L10n.uploadDiscogsWantsSubtitle
        switchedOn: upload.discogsWants
        enabled: upload.hasDiscogs
        Layout.fillWidth: true
        onSwitched: on => upload.setDiscogsWants(on)
    }
    ListRow {
        objectName: "upload-musicbrainz"
        leadingIcon: "library_music"
        title: L10n.uploadMusicBrainz
        subtitle: upload.musicBrainzSubtitle
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: if (section.router) section.router.push("/settings/musicbrainz")
    }

    Item {
        id: status
        objectName: "upload-status"
        Layout.fillWidth: true
        implicitHeight: Math.max(statusRow.implicitHeight + 20, 56)

        RowLayout {
            id: statusRow
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 16

            Item {
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    running: upload.running
                    visible: upload.running
                }
                Icon {
                    visible: !upload.running
                    name: upload.failed ? "error_outline" : "cloud_upload"
                    color: upload.failed ? Theme.colors.error : Theme.colors.onSurfaceVariant
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Label {
                    objectName: "upload-status-text"
                    text: upload.statusText
                    wrapMode: Text.Wrap
                    color: upload.failed ? Theme.colors.error : Theme.colors.onSurface
                    Layout.fillWidth: true
                }
                ProgressBar {
                    objectName: "upload-progress"
                    visible: upload.showsProgress
                    value: upload.fraction
                    Layout.fillWidth: true
                }
            }
            ActionButton {
                id: runButton
                objectName: upload.running ? "upload-cancel" : "upload-run"
                kind: "tonal"
                text: upload.running ? L10n.commonCancel : L10n.uploadRunNow
                enabled: upload.running || upload.available
                Layout.maximumWidth: 200
                implicitHeight: Math.max(Theme.buttonHeight, implicitContentHeight + 16)
                // The text may take a second line rather than being cut.
                contentItem: Label {
                    text: runButton.text
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: runButton.enabled ? runButton.ink : Theme.colors.onSurfaceVariant
                }
                onClicked: upload.running ? upload.cancel() : upload.start()
            }
        }
    }

    ListRow {
        objectName: "contribute-tile"
        leadingIcon: "add_box"
        title: L10n.uploadContribute
        subtitle: upload.missingText
        trailingIcon: "chevron_right"
        Layout.fillWidth: true
        onClicked: {
            if (!section.router)
                return
            section.router.push("/settings/contribute")
            // Counted again once the contribution page is closed.
            recount.armed = true
        }
    }

    Label {
        text: L10n.uploadFootnote
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        Layout.fillWidth: true
        Layout.margins: 16
    }

    Connections {
        id: recount
        property bool armed: false
        target: section.router
        enabled: recount.armed
        function onChanged() {
            if (!section.router.location.startsWith("/settings/contribute")) {
                recount.armed = false
                upload.countMissing()
            }
        }
    }
}
