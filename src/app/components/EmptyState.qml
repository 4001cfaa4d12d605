import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What a list shows when it has nothing: an icon in a circle, a title, an optional message and
// an optional filled action. They stay together in the middle of whatever room the state is
// given, a whole page included, instead of spreading over it.
Item {
    id: state
    property string icon: "inbox"
    property string title
    property string message
    property string actionLabel
    property string actionIcon
    signal action()

    implicitWidth: Math.min(380, parent ? parent.width : 380)
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(state.width, 480)
        spacing: 8

        Rectangle {
            width: 72
            height: 72
            radius: 36
            color: Theme.colors.surfaceContainerHigh
            Layout.alignment: Qt.AlignHCenter
            Icon { anchors.centerIn: parent; name: state.icon; size: 34; color: Theme.colors.onSurfaceVariant }
        }
        Label {
            text: state.title
            font.pixelSize: 18
            font.weight: Theme.titleWeight
            color: Theme.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
        Label {
            visible: state.message !== ""
            text: state.message
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ActionButton {
            visible: state.actionLabel !== ""
            text: state.actionLabel
            iconName: state.actionIcon
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            onClicked: state.action()
        }
    }
}
