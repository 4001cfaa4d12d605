import QtQuick
import Quorvale

// A rounded bar showing a fraction; a value above 1 fills it in the light error red unless a
// colour is given.
Rectangle {
    id: bar
    property real value: 0
    property color barColor: "transparent"
    readonly property color fillColor: barColor.a > 0 ? barColor : value > 1 ? "#D64545" : Theme.colors.primary

    implicitHeight: 6
    radius: height
    color: Theme.colors.surfaceContainerHighest

    Rectangle {
        objectName: "meter-fill"
        height: parent.height
        width: parent.width * Math.max(0, Math.min(1, bar.value))
        radius: parent.radius
        color: bar.fillColor
    }
}
