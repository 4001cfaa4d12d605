import QtQuick
import QtQuick.Controls
import Quorvale

// An edition of the dashboard's recent row: its cover, title and artist, 140 wide.
ItemDelegate {
    id: recentTile

    required property string editionId
    // What a cover tile shows of the edition: cover, title, artist.
    required property var tile

    signal tapped(string editionId)

    objectName: "recent-" + editionId
    width: 140
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: recentTile.tile.title + ", " + recentTile.tile.artist
    onClicked: tapped(editionId)

    background: Rectangle {
        radius: 10
        color: recentTile.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
        border.width: recentTile.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }
    contentItem: Column {
        spacing: 4
        CoverImage {
            size: 140
            width: 140
            radius: 8
            hash: recentTile.tile.cover
            seed: recentTile.tile.title
        }
        Label {
            width: 140
            text: recentTile.tile.title
            font: Theme.type.titleSmall
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        Label {
            width: 140
            text: recentTile.tile.artist
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
}
