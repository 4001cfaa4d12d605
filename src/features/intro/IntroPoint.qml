import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One bullet line of an introduction page: an icon in the primary colour and a text.
Item {
    id: point
    property string icon
    property string text

    implicitHeight: Math.max(label.implicitHeight, 24) + 12
    Layout.fillWidth: true

    Icon {
        id: mark
        name: point.icon
        color: Theme.colors.primary
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    Label {
        id: label
        text: point.text
        font.pixelSize: 15
        color: Theme.colors.onSurface
        wrapMode: Text.Wrap
        anchors.left: parent.left
        anchors.leftMargin: 40
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
