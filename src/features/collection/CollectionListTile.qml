import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One entry as a row: the selection mark, a small cover, title, artist and details, the medium,
// where a copy stands and the copy count.
ItemDelegate {
    id: tile

    property var item: ({})
    property int selected: -1

    signal tapped()
    signal longPressed()

    objectName: "tile-" + (item.editionId || "")
    leftPadding: 4
    rightPadding: 4
    topPadding: 8
    bottomPadding: 8
    focusPolicy: Qt.StrongFocus
    Accessible.name: (item.title || "") + ", " + (item.artist || "")

    onClicked: tapped()
    onPressAndHold: longPressed()

    background: Rectangle {
        radius: 8
        color: tile.down ? Qt.rgba(0, 0, 0, 0.08) : tile.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
        border.width: tile.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }

    contentItem: RowLayout {
        spacing: 0
        SelectionMark {
            objectName: "select-" + (tile.item.editionId || "")
            visible: tile.selected >= 0
            selected: tile.selected === 1
            Layout.rightMargin: 10
        }
        CoverImage {
            hash: tile.item.cover || ""
            seed: tile.item.title || ""
            size: 56
            radius: 6
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Layout.rightMargin: 12
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Label {
                text: tile.item.title || ""
                font: Theme.type.titleSmall
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Label {
                text: tile.item.artist || ""
                font: Theme.type.bodyMedium
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Label {
                visible: text !== ""
                text: tile.item.details || ""
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            spacing: 6
            Layout.leftMargin: 8
            MediaBadge {
                compact: true
                media: tile.item.media || "vinyl"
                format: tile.item.format || ""
                Layout.alignment: Qt.AlignRight
            }
            LocationPill {
                // Shown only: the row itself takes the tap.
                enabled: false
                label: tile.item.location || ""
                maxTextWidth: 142
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 170
            }
        }
        Label {
            visible: (tile.item.copies || 0) > 1
            text: (tile.item.copies || 0) + "×"
            font: Theme.type.labelLarge
            color: Theme.colors.onSurface
            Layout.leftMargin: 8
        }
    }
}
