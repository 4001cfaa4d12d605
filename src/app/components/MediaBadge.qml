import QtQuick
import QtQuick.Controls
import Quorvale

// The medium of an edition, with its format where that says more: vinyl on the primary container
// with a filled record, CD on the secondary container with an outlined one. `media` and `format`
// are the stored names ("vinyl", "doubleLp"); an empty format is none.
Rectangle {
    id: badge
    property string media: "vinyl"
    property string format
    property bool compact: false

    readonly property bool vinyl: media !== "cd"
    readonly property string text: Formats.revision >= 0 ? Formats.mediaBadge(media, format) : ""
    readonly property color contentColor: vinyl ? Theme.colors.onPrimaryContainer : Theme.colors.onSecondaryContainer

    implicitWidth: row.implicitWidth + (compact ? 10 : 16)
    // The compact badge is the label-small line (at 600) or its 11-high icon, 2 above and below:
    // what the grid tile's text height counts on.
    implicitHeight: row.implicitHeight + (compact ? 4 : 6)
    radius: height / 2
    color: vinyl ? Theme.colors.primaryContainer : Theme.colors.secondaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: badge.compact ? 3 : 4
        Icon {
            objectName: "media-badge-icon"
            name: badge.vinyl ? "album" : "adjust"
            size: badge.compact ? 11 : 13
            color: badge.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: badge.text
            font.family: Theme.type.labelSmall.family
            font.pixelSize: badge.compact ? Theme.type.labelSmall.pixelSize : 12
            font.weight: badge.compact ? Font.DemiBold : Font.Medium
            color: badge.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
