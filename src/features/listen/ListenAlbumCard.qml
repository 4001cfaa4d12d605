pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One album found for the query: artwork, title, artist and where it was found, then a row per
// track with its play button; online albums end with the preview length and the credit.
Rectangle {
    id: card

    required property ListenAlbumModel album
    property bool credit: false

    signal openRequested(string address)

    objectName: "listen-album-" + album.sourceName
    implicitHeight: column.implicitHeight + 24
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow
    border.color: Theme.colors.outlineVariant

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 4

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            Layout.bottomMargin: 6

            Item {
                visible: card.album.artworkUrl !== ""
                Layout.preferredWidth: 56
                Layout.preferredHeight: 56
                Layout.alignment: Qt.AlignTop
                RemoteImage {
                    objectName: "listen-artwork"
                    anchors.fill: parent
                    app: App
                    url: card.album.artworkUrl
                    radius: 8
                    decodeWidth: Math.round(56 * Screen.devicePixelRatio)
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: card.album.title
                    font.pixelSize: 16
                    font.weight: Theme.titleWeight
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: card.album.artist
                    elide: Text.ElideRight
                    color: Theme.colors.onSurface
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "listen-album-caption"
                    text: card.album.subtitle
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    color: Theme.colors.onSurfaceVariant
                    Layout.fillWidth: true
                }
            }
        }

        Repeater {
            model: card.album
            delegate: RowLayout {
                id: trackRow
                required property int index
                required property string trackId
                required property string label
                required property string duration
                required property bool playing
                required property bool playable
                required property string playTooltip

                spacing: 8
                Layout.fillWidth: true

                PlayButton {
                    objectName: "listen-play-" + card.album.sourceName + "-" + trackRow.trackId
                    playing: trackRow.playing
                    enabled: trackRow.playable
                    tooltip: trackRow.playTooltip
                    onClicked: card.album.toggle(trackRow.index)
                }
                Label {
                    text: trackRow.label
                    elide: Text.ElideRight
                    color: trackRow.playing ? Theme.colors.primary : Theme.colors.onSurface
                    font.weight: trackRow.playing ? Font.DemiBold : Font.Normal
                    Layout.fillWidth: true
                }
                Label {
                    text: trackRow.duration
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }

        Label {
            visible: card.album.online
            text: L10n.listenPreviewLength
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
            Layout.topMargin: 4
        }
        AppleMusicPreviewCredit {
            visible: card.credit
            address: card.album.collectionViewUrl
            Layout.fillWidth: true
            onOpenRequested: address => card.openRequested(address)
        }
    }
}
