import QtQuick
import QtQuick.Controls
import Quorvale

// One entry of the cover grid: the square cover (with the selection mark and the copy count on
// it), title, artist and a media line. The text area below the cover is exactly as high as
// CollectionGridTileText::textExtent measures it, so every tile of a row lines up.
ItemDelegate {
    id: tile

    // The entry as CollectionRowsModel gives it.
    property var item: ({})
    // -1: no mark; 0 or 1: the mark, unselected or selected.
    property int selected: -1
    property bool heroCover: false

    readonly property string yearText: item.year || ""

    signal tapped()
    signal longPressed()

    objectName: "tile-" + (item.editionId || "")
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: (item.title || "") + ", " + (item.artist || "")

    onClicked: tapped()
    onPressAndHold: longPressed()

    background: Rectangle {
        radius: 10
        color: tile.down ? Qt.rgba(0, 0, 0, 0.08) : tile.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
        border.width: tile.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }

    TextMetrics {
        id: yearMetrics
        font: Theme.type.labelSmall
        text: tile.yearText
    }

    contentItem: Column {
        spacing: 0
        Item {
            width: tile.width
            height: width
            CoverImage {
                anchors.fill: parent
                hash: tile.item.cover || ""
                seed: tile.item.title || ""
                size: width
                radius: 8
                shadow: true
                heroTag: tile.heroCover ? "cover-" + tile.item.editionId : ""
            }
            SelectionMark {
                objectName: "select-" + (tile.item.editionId || "")
                visible: tile.selected >= 0
                selected: tile.selected === 1
                x: 6
                y: 6
            }
            CountBadge {
                count: tile.item.copies || 0
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
            }
        }
        Item { width: 1; height: 7 }
        Label {
            width: tile.width
            text: tile.item.title || ""
            font: Theme.type.titleSmall
            color: Theme.colors.onSurface
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Label {
            width: tile.width
            text: tile.item.artist || ""
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 4 }
        Row {
            width: tile.width
            spacing: 6
            MediaBadge {
                compact: true
                media: tile.item.media || "vinyl"
                format: tile.item.format || ""
                width: Math.min(implicitWidth, tile.width - (tile.yearText !== "" ? yearMetrics.advanceWidth + 6 : 0))
                clip: true
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                visible: text !== ""
                text: tile.yearText
                font: Theme.type.labelSmall
                color: Theme.colors.onSurfaceVariant
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
