import QtQuick
import QtQuick.Controls
import Quorvale

// A list row with a switch at its end; tapping the row or the switch asks for the other state
// through `switched(on)`. The state shown is always `switchedOn`, so it follows the stored setting.
ListRow {
    id: tile

    property bool switchedOn: false
    signal switched(bool on)

    rightPadding: toggle.width + 24
    onClicked: tile.switched(!tile.switchedOn)

    Switch {
        id: toggle
        objectName: tile.objectName !== "" ? tile.objectName + "-switch" : ""
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        checked: tile.switchedOn
        // The row is the keyboard stop: Space or Return on it flips the switch.
        focusPolicy: Qt.NoFocus
        onToggled: {
            const wanted = checked
            checked = Qt.binding(() => tile.switchedOn)
            tile.switched(wanted)
        }
    }
}
