import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One bullet line of an introduction page: an icon in the primary colour and a text.
RowLayout {
    property string icon
    property string text

    spacing: 16
    Layout.fillWidth: true
    Layout.topMargin: 6
    Layout.bottomMargin: 6

    Icon { name: parent.icon; color: Theme.colors.primary; Layout.alignment: Qt.AlignVCenter }
    Label {
        text: parent.text
        font.pixelSize: 15
        color: Theme.colors.onSurface
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
