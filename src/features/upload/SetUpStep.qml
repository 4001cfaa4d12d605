import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One numbered step of a set-up: a round badge with the number and the step's text beside it.
RowLayout {
    id: step
    property string number
    property string text
    spacing: 12

    Rectangle {
        Layout.preferredWidth: 24
        Layout.preferredHeight: 24
        Layout.alignment: Qt.AlignTop
        radius: 12
        color: Theme.colors.primaryContainer
        Label {
            anchors.centerIn: parent
            text: step.number
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.colors.onPrimaryContainer
        }
    }
    Label {
        text: step.text
        wrapMode: Text.Wrap
        color: Theme.colors.onSurface
        Layout.fillWidth: true
    }
}
