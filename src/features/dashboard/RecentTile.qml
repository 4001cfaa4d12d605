import QtQuick
import QtQuick.Controls
import Quorvale

// An edition of the dashboard's recent row: its cover, title and artist, 140 wide.
ItemDelegate {
    id: tile

    required property var modelData

    signal tapped(string editionId)

    objectName: "recent-" + modelData.editionId
    width: 140
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: modelData.title + ", " + modelData.artist
    onClicked: tapped(modelData.editionId)

    background: Rectangle {
        radius: 10
        color: tile.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
        border.width: tile.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }
    contentItem: Column {
        spacing: 4
        CoverImage {
            size: 140
            width: 140
            radius: 8
            hash: tile.modelData.cover
            seed: tile.modelData.title
        }
        Label {
            width: 140
            text: tile.modelData.title
            font: Theme.type.titleSmall
            color: Theme.colors.onSurface
            elide: Text.ElideRight
        }
        Label {
            width: 140
            text: tile.modelData.artist
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
    }
}
