import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One shelf on the overview: its colour dot, name and room, the drawing taking all free height,
// the media and compartment counts and, with a capacity, the fill meter. A tap on a compartment
// opens the shelf at it; a tap elsewhere opens the shelf.
Rectangle {
    id: root

    required property shelfCardRow shelfCard
    signal openShelf(string shelfId)
    signal openCompartment(string shelfId, string compartmentId)

    objectName: "shelf-card-" + root.shelfCard.shelfId
    radius: Theme.largeRadius
    color: Theme.colors.surfaceContainerLow
    border.color: activeFocus ? Theme.colors.primary : Theme.colors.outlineVariant
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.shelfCard.name
    Keys.onReturnPressed: root.openShelf(root.shelfCard.shelfId)
    Keys.onSpacePressed: root.openShelf(root.shelfCard.shelfId)

    TapHandler { onTapped: root.openShelf(root.shelfCard.shelfId) }
    FocusRing {}

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle { width: 12; height: 12; radius: 6; color: root.shelfCard.color }
            Label {
                objectName: "shelf-card-name"
                Layout.fillWidth: true
                text: root.shelfCard.name
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
            }
            Label {
                visible: root.shelfCard.room !== ""
                Layout.maximumWidth: root.width / 3
                text: root.shelfCard.room
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
            }
        }
        ShelfDiagram {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            shelf: root.shelfCard.shelf
            onCompartmentTapped: id => root.openCompartment(root.shelfCard.shelfId, id)
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 8
            Label {
                objectName: "shelf-card-media"
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth
                text: root.shelfCard.media
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Theme.colors.onSurface
            }
            Label {
                objectName: "shelf-card-counts"
                Layout.fillWidth: true
                Layout.preferredWidth: implicitWidth
                horizontalAlignment: Text.AlignRight
                text: root.shelfCard.counts
                elide: Text.ElideRight
                font.pixelSize: 13
                color: Theme.colors.onSurfaceVariant
            }
        }
        MeterBar {
            visible: root.shelfCard.hasMeter
            Layout.fillWidth: true
            Layout.topMargin: 6
            implicitHeight: 6
            value: root.shelfCard.meter
            barColor: root.shelfCard.color
        }
    }
}
