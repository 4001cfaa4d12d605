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

    // Room between the rounded ends and the content.
    readonly property real sidePadding: compact ? 5 : 8

    implicitWidth: icon.width + row.spacing + label.implicitWidth + 2 * sidePadding
    // The compact badge is the label-small line (at 600) or its 11-high icon, 2 above and below:
    // what the grid tile's text height counts on.
    implicitHeight: row.implicitHeight + (compact ? 4 : 6)
    radius: height / 2
    color: vinyl ? Theme.colors.primaryContainer : Theme.colors.secondaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // A badge narrower than its text (a long format in a narrow tile) keeps its icon whole and
    // ends its text in an ellipsis, rather than losing both ends.
    Row {
        id: row
        x: Math.max(badge.sidePadding, (badge.width - width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        spacing: badge.compact ? 3 : 4
        Icon {
            id: icon
            objectName: "media-badge-icon"
            name: badge.vinyl ? "album" : "adjust"
            size: badge.compact ? 11 : 13
            color: badge.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            id: label
            objectName: "media-badge-text"
            width: Math.max(0, Math.min(implicitWidth, badge.width - 2 * badge.sidePadding - icon.width - row.spacing))
            text: badge.text
            elide: Text.ElideRight
            font.family: Theme.type.labelSmall.family
            font.pixelSize: badge.compact ? Theme.type.labelSmall.pixelSize : 12
            font.weight: badge.compact ? Font.DemiBold : Font.Medium
            color: badge.contentColor
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
