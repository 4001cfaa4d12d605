pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A record's tracklist whose lines play from the music folder or as previews, with the searches,
// the other versions, the streaming chips and the warning when few lines match. Give it the
// record's query and lines; given another record it starts over.
//     PlayableTracklist { query: a listenQuery; tracks: a RecordTracksModel }
ColumnLayout {
    id: tracklist

    property listenQuery query
    property RecordTracksModel tracks: null
    readonly property alias model: tracklistModel

    spacing: 4

    PlayableTracklistModel {
        id: tracklistModel
        app: App
        query: tracklist.query
        tracks: tracklist.tracks
        onMessage: (text, error) => Messages.showMessage(tracklist, text, error)
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        Label {
            text: tracklistModel.header
            font.pixelSize: 16
            font.weight: Theme.titleWeight
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        BusyIndicator {
            visible: tracklistModel.openingInLibrary
            running: visible
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
        }
        ActionButton {
            objectName: "tracklist-open-library"
            visible: tracklistModel.libraryFound
            kind: "text"
            iconName: "folder_open"
            text: L10n.listenOpenInLibrary
            enabled: !tracklistModel.openingInLibrary
            onClicked: tracklistModel.openInLibrary()
        }
    }

    Repeater {
        model: tracklistModel.rows
        delegate: ItemDelegate {
            id: line
            required property int index
            required property string position
            required property string title
            required property string artist
            required property string duration
            required property bool matched
            required property bool playing

            objectName: "track-" + index
            enabled: matched
            focusPolicy: matched ? Qt.StrongFocus : Qt.NoFocus
            padding: 0
            verticalPadding: 2
            Layout.fillWidth: true
            onClicked: tracklistModel.toggle(index)

            contentItem: RowLayout {
                spacing: 8
                Item {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    PlayButton {
                        objectName: "track-play-" + line.index
                        visible: line.matched
                        anchors.fill: parent
                        playing: line.playing
                        tooltip: line.playing ? L10n.listenStop : L10n.listenAction
                        onClicked: tracklistModel.toggle(line.index)
                    }
                }
                Label {
                    text: line.position
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                    elide: Text.ElideRight
                    Layout.preferredWidth: 36
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        text: line.title
                        elide: Text.ElideRight
                        color: line.playing ? Theme.colors.primary : Theme.colors.onSurface
                        font.weight: line.playing ? Font.DemiBold : Font.Normal
                        Layout.fillWidth: true
                    }
                    Label {
                        visible: line.artist !== ""
                        text: line.artist
                        font.pixelSize: 12
                        elide: Text.ElideRight
                        color: Theme.colors.onSurfaceVariant
                        Layout.fillWidth: true
                    }
                }
                Label {
                    text: line.duration
                    color: Theme.colors.onSurfaceVariant
                    Layout.rightMargin: 4
                }
            }
            FocusRing { radius: 8 }
        }
    }

    Label {
        objectName: "tracklist-source"
        visible: text !== ""
        text: tracklistModel.sourceText
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.topMargin: 4
    }

    Flow {
        spacing: 8
        layoutDirection: Qt.RightToLeft
        Layout.fillWidth: true
        Layout.topMargin: 4
        ActionButton {
            objectName: "listen-variants"
            kind: "text"
            iconName: "headphones"
            text: L10n.listenMoreVersions
            onClicked: Listen.showListenSheet(tracklist, tracklist.query)
        }
        ActionButton {
            objectName: "tracklist-find-previews"
            visible: tracklistModel.findPreviewsOffered
            kind: "text"
            iconName: tracklistModel.searchingOnline ? "" : "search"
            text: L10n.listenFindPreviews
            enabled: !tracklistModel.searchingOnline
            onClicked: tracklistModel.findPreviews()
            BusyIndicator {
                visible: tracklistModel.searchingOnline
                running: visible
                x: 6
                width: 20
                height: 20
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        ActionButton {
            objectName: "tracklist-search-library"
            visible: tracklistModel.searchLibraryOffered
            kind: "text"
            iconName: "library_music"
            text: L10n.listenSearchLibrary
            onClicked: tracklistModel.searchLibrary()
        }
    }

    StreamingLinks {
        query: tracklist.query
        appleMusicUrl: tracklistModel.appleMusicUrl
        Layout.fillWidth: true
    }

    AppleMusicPreviewCredit {
        visible: tracklistModel.previewsMatched
        address: tracklistModel.appleMusicUrl
        Layout.fillWidth: true
        onOpenRequested: address => Links.open(address)
    }

    Rectangle {
        objectName: "tracklist-mismatch"
        visible: tracklistModel.mismatch !== ""
        implicitHeight: warningRow.implicitHeight + 24
        radius: Theme.radius
        color: Theme.colors.tertiaryContainer
        Layout.fillWidth: true
        Layout.topMargin: 4
        RowLayout {
            id: warningRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 12
            Icon {
                name: "warning_amber"
                color: Theme.colors.onTertiaryContainer
                Layout.alignment: Qt.AlignTop
            }
            Label {
                text: tracklistModel.mismatch
                color: Theme.colors.onTertiaryContainer
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    Label {
        objectName: "tracklist-in-music-app"
        visible: tracklistModel.playingInMusicApp
        text: L10n.listenPlayingInMusicApp
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
