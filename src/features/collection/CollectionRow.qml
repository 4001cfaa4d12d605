pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One row of the collection list: the count line, a genre section's heading, a row of tiles (a
// grid row of covers or one list entry) or an artist of the artists overview. Only the part of
// the row's kind is shown; the others hold nothing.
Item {
    id: row

    required property string kind
    required property string text
    required property int count
    required property var tiles
    required property var artist
    property CollectionScreenModel screenModel

    readonly property bool grid: screenModel !== null && screenModel.grid

    implicitHeight: kind === "count" ? countLine.implicitHeight
                  : kind === "section" ? sectionHeading.implicitHeight
                  : kind === "artist" ? artistRow.implicitHeight
                  : grid ? screenModel.layout.rowStride : listRow.implicitHeight

    Label {
        id: countLine
        objectName: "collection-count"
        visible: row.kind === "count"
        width: row.width
        topPadding: 4
        bottomPadding: 8
        text: row.kind === "count" ? row.text : ""
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }

    Label {
        id: sectionHeading
        objectName: row.kind === "section" ? "genre-section-" + row.text : ""
        visible: row.kind === "section"
        width: row.width
        topPadding: 12
        bottomPadding: 10
        text: row.kind === "section" ? row.text + " (" + row.count + ")" : ""
        font: Theme.type.titleMedium
        color: Theme.colors.onSurface
        elide: Text.ElideRight
    }

    Row {
        visible: row.kind === "tiles" && row.grid
        spacing: row.screenModel ? row.screenModel.layout.columnStride - row.screenModel.layout.tileWidth : 0
        Repeater {
            model: row.kind === "tiles" && row.grid ? row.tiles : []
            delegate: CollectionGridTile {
                required property var modelData
                width: row.screenModel.layout.tileWidth
                height: row.screenModel.layout.tileHeight
                item: modelData
                selected: row.screenModel.selection.revision >= 0 ? row.screenModel.selection.mark(modelData.editionId) : -1
                heroCover: true
                onTapped: row.screenModel.tapTile(modelData.editionId)
                onLongPressed: row.screenModel.selection.longPress(modelData.editionId)
            }
        }
    }

    Column {
        id: listRow
        visible: row.kind === "tiles" && !row.grid
        width: row.width
        Repeater {
            model: row.kind === "tiles" && !row.grid ? row.tiles : []
            delegate: CollectionListTile {
                required property var modelData
                width: row.width
                item: modelData
                selected: row.screenModel.selection.revision >= 0 ? row.screenModel.selection.mark(modelData.editionId) : -1
                onTapped: row.screenModel.tapTile(modelData.editionId)
                onLongPressed: row.screenModel.selection.longPress(modelData.editionId)
            }
        }
        Rectangle {
            width: row.width
            height: 1
            color: Theme.colors.outlineVariant
        }
    }

    ItemDelegate {
        id: artistRow
        readonly property var group: row.kind === "artist" && row.artist ? row.artist : ({})
        objectName: row.kind === "artist" ? "artist-" + group.key : ""
        visible: row.kind === "artist"
        width: row.width
        leftPadding: 4
        rightPadding: 4
        focusPolicy: Qt.StrongFocus
        Accessible.name: group.artist || ""
        onClicked: row.screenModel.tapArtist(group.key)
        background: Rectangle {
            radius: 8
            color: artistRow.down ? Qt.rgba(0, 0, 0, 0.08) : artistRow.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
            border.width: artistRow.visualFocus ? 2 : 0
            border.color: Theme.colors.primary
        }
        contentItem: RowLayout {
            spacing: 12
            CoverImage {
                hash: artistRow.group.cover || ""
                seed: artistRow.group.seed || ""
                size: 44
                radius: 22
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    text: artistRow.group.artist || ""
                    font: Theme.type.titleSmall
                    color: Theme.colors.onSurface
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: L10n.msg.collectionReleaseCount(artistRow.group.releases || 0)
                    font: Theme.type.bodySmall
                    color: Theme.colors.onSurfaceVariant
                    Layout.fillWidth: true
                }
            }
            Icon { name: "chevron_right"; size: 22; color: Theme.colors.onSurfaceVariant }
        }
    }
}
