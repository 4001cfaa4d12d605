import QtQuick
import QtQuick.Controls
import Quorvale

// Shows the cover camera page above everything else in the window, one visit at a time. The
// window holds exactly one; while it exists, taking cover photos opens the camera.
Item {
    id: host
    anchors.fill: parent

    property CoverCameraVisit visit: null
    readonly property alias page: page
    readonly property alias screen: loader.item

    Component.onCompleted: CoverCameraRequests.attachHost()
    Component.onDestruction: CoverCameraRequests.detachHost()

    function end(hasResult: bool, path: string) {
        const ending = host.visit
        host.visit = null
        page.close()
        if (ending)
            ending.finish(hasResult, path)
    }

    Connections {
        target: CoverCameraRequests
        function onOpened(visit: CoverCameraVisit) {
            if (host.visit !== null)
                host.end(false, "")
            host.visit = visit
            page.open()
        }
    }

    Popup {
        id: page
        objectName: "cover-camera"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        background: Rectangle { color: "black" }
        onClosed: {
            if (host.visit !== null)
                host.end(false, "")
        }

        Loader {
            id: loader
            anchors.fill: parent
            active: host.visit !== null
            // A loader cannot make a component bound to this file in Qt 6.4.
            // qmllint disable unqualified
            sourceComponent: CoverCameraScreen {
                media: host.visit ? host.visit.media : "vinyl"
                title: host.visit ? host.visit.title : ""
                fallback: host.visit ? host.visit.fallback : true
                onClosed: (hasResult, path) => host.end(hasResult, path)
            }
            // qmllint enable unqualified
        }
    }
}
