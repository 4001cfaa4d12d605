import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A card with an icon, a number in the locale's digit grouping and a one-line label.
ItemDelegate {
    id: tile
    property string label
    property int value: 0
    property string iconName
    property color iconColor: "transparent"

    padding: 16
    background: Rectangle {
        radius: Theme.radius
        color: Theme.colors.surfaceContainerLow
        border.color: Theme.colors.outlineVariant
    }
    contentItem: ColumnLayout {
        spacing: 4
        Icon { name: tile.iconName; color: tile.iconColor.a > 0 ? tile.iconColor : Theme.colors.primary }
        Label {
            text: Number(tile.value).toLocaleString(Qt.locale(L10n.localeName), "f", 0)
            font.pixelSize: 24
            font.weight: Theme.headingWeight
            color: Theme.colors.onSurface
        }
        Label {
            text: tile.label
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
    }

    FocusRing {}
}
