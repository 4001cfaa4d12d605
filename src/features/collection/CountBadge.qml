import QtQuick
import QtQuick.Controls
import Quorvale

// The number of copies of an entry with more than one, on its cover.
Rectangle {
    id: badge
    property int count: 0

    visible: count > 1
    width: countLabel.implicitWidth + 10
    height: countLabel.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.7)

    Label {
        id: countLabel
        anchors.centerIn: parent
        text: badge.count + "×"
        color: "white"
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
