import QtQuick
import QtQuick.Controls
import Quorvale

// Where a copy stands: a shelf icon and the location, or "No location" when there is none.
ItemDelegate {
    id: pill
    property string label
    property string detail
    property var argb: undefined // 32-bit ARGB colour of the shelf, if it has one
    property bool large: false
    // The location text is shortened beyond this width.
    property real maxTextWidth: Infinity

    readonly property bool placed: label !== ""
    readonly property color shelfColor: argb === undefined || argb === null ? "#E8603C"
        : Qt.rgba(((argb >>> 16) & 255) / 255, ((argb >>> 8) & 255) / 255, (argb & 255) / 255, ((argb >>> 24) & 255) / 255)
    readonly property int textSize: large ? 14 : 12

    padding: 4
    background: null
    contentItem: Row {
        spacing: 6
        Icon {
            name: pill.placed ? "view_week" : "help_outline"
            size: pill.large ? 18 : 14
            color: pill.placed ? pill.shelfColor : Theme.colors.outline
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            width: Math.min(implicitWidth, pill.maxTextWidth)
            elide: Text.ElideRight
            text: pill.placed ? pill.label : L10n.commonNoLocation
            font.pixelSize: pill.textSize
            font.weight: pill.large ? Theme.titleWeight : Font.Medium
            color: pill.placed ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            visible: pill.placed && pill.detail !== ""
            objectName: "location-pill-position"
            text: " · " + pill.detail
            font.pixelSize: pill.textSize
            color: Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    FocusRing {}
}
