import QtQuick
import QtQuick.Controls
import Quorvale

// What follows the pointer while copies are dragged: the thumbnail alone, or for several copies
// the thumbnail with a count badge and covers stacked behind it. Made only for the drag, so the
// covers at rest do not each carry a second thumbnail.
Item {
    id: picture

    property string title
    property string artist
    property string coverHash
    property int count: 1

    width: 90 + 7 * Math.min(2, Math.max(0, count - 1))
    height: 132

    Repeater {
        model: Math.min(2, Math.max(0, picture.count - 1))
        delegate: Rectangle {
            required property int index
            x: 7 * (index + 1)
            y: 7 * (index + 1)
            z: -index - 1
            width: 90
            height: 90
            radius: 6
            color: Theme.colors.surfaceContainerHighest
            border.color: Theme.colors.outlineVariant
        }
    }
    CopyThumb {
        title: picture.title
        artist: picture.artist
        coverHash: picture.coverHash
    }
    Rectangle {
        objectName: "drag-count"
        visible: picture.count > 1
        x: 70
        y: -8
        width: Math.max(26, countLabel.implicitWidth + 12)
        height: 24
        radius: 12
        color: Theme.colors.primary
        border.width: 1.5
        border.color: "white"
        Label {
            id: countLabel
            anchors.centerIn: parent
            text: picture.count
            font.pixelSize: 13
            font.bold: true
            color: Theme.colors.onPrimary
        }
    }
}
