import QtQuick
import QtQuick.Controls
import Quorvale

// Stands for a screen whose area is not built yet, and for a location no route matches: it names
// the route it was opened for.
Item {
    id: placeholder
    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    property bool error: false

    Column {
        anchors.centerIn: parent
        spacing: 12
        Label {
            objectName: "placeholder-location"
            anchors.horizontalCenter: parent.horizontalCenter
            text: placeholder.routeLocation
            font.pixelSize: 22
            font.weight: Theme.titleWeight
            color: Theme.colors.onSurface
        }
        ActionButton {
            visible: placeholder.error
            anchors.horizontalCenter: parent.horizontalCenter
            kind: "text"
            text: "/"
            onClicked: placeholder.router.go("/")
        }
    }
}
