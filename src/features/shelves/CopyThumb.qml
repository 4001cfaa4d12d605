import QtQuick
import QtQuick.Controls
import Quorvale

// A copy as a small cover with title and artist, 90 wide: a frame when it is the marked copy, the
// selection tint and tick in selection mode, and its position in the compartment.
Item {
    id: thumb

    property string title
    property string artist
    property string coverHash
    property int position: -1
    property bool marked: false
    // -1: no selection mark; 0: not selected; 1: selected.
    property int selectionMark: -1

    implicitWidth: 90
    implicitHeight: 132

    CoverImage {
        id: cover
        width: 90
        size: 90
        radius: 6
        hash: thumb.coverHash
        seed: thumb.title
    }
    Rectangle {
        anchors.fill: cover
        radius: 6
        visible: thumb.selectionMark === 1
        color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.25)
    }
    Rectangle {
        objectName: "copy-marked"
        anchors.fill: cover
        radius: 6
        visible: thumb.marked || thumb.selectionMark === 1
        color: "transparent"
        border.width: 3
        border.color: Theme.colors.primary
    }
    Rectangle {
        visible: thumb.selectionMark >= 0
        anchors.top: cover.top
        anchors.right: cover.right
        anchors.margins: 4
        width: 22
        height: 22
        radius: 11
        color: thumb.selectionMark === 1 ? Theme.colors.primary : Qt.rgba(0, 0, 0, 0.35)
        border.width: 1.5
        border.color: "white"
        Icon {
            anchors.centerIn: parent
            visible: thumb.selectionMark === 1
            name: "check"
            size: 16
            color: Theme.colors.onPrimary
        }
    }
    Rectangle {
        visible: thumb.position >= 0
        x: 4
        y: 4
        width: positionLabel.implicitWidth + 8
        height: positionLabel.implicitHeight + 2
        radius: 3
        color: Qt.rgba(0, 0, 0, 0.65)
        Label {
            id: positionLabel
            anchors.centerIn: parent
            text: thumb.position
            color: "white"
            font.pixelSize: 10
            font.bold: true
        }
    }
    Label {
        id: titleLabel
        anchors.top: cover.bottom
        anchors.topMargin: 3
        width: 90
        text: thumb.title
        elide: Text.ElideRight
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    Label {
        anchors.top: titleLabel.bottom
        width: 90
        text: thumb.artist
        elide: Text.ElideRight
        font.pixelSize: 11
        color: Theme.colors.onSurfaceVariant
    }
}
