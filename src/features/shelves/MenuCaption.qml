import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A caption line in a menu that cannot be chosen: an optional colour dot and a label.
MenuItem {
    id: caption

    property string label
    property color shelfColor: "transparent"

    enabled: false
    leftPadding: 12
    topPadding: 8
    rightPadding: 16
    bottomPadding: 6
    contentItem: RowLayout {
        spacing: 8
        Rectangle {
            visible: caption.shelfColor.a > 0
            width: 10
            height: 10
            radius: 5
            color: caption.shelfColor
        }
        Label {
            Layout.fillWidth: true
            text: caption.label
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Medium
            color: Theme.colors.onSurfaceVariant
        }
    }
}
