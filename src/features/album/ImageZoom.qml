import QtQuick
import QtQuick.Controls
import Quorvale

// An image at full size in a dialog: the wheel or a pinch zooms, dragging pans, a tap outside or
// Esc closes.
Dialog {
    id: zoom

    property string hash

    function show(imageHash) {
        hash = imageHash
        open()
    }

    objectName: "image-zoom"
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: parent ? parent.width * 0.9 : 600
    height: parent ? parent.height * 0.9 : 600
    padding: 0
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { color: Theme.colors.surfaceContainerLowest; radius: Theme.largeRadius }

    // A child rather than the content item itself: the ids inside would make that deferred
    // assignment immediate.
    Flickable {
        id: view
        anchors.fill: parent
        clip: true
        contentWidth: Math.max(width, picture.width * picture.scale)
        contentHeight: Math.max(height, picture.height * picture.scale)
        boundsBehavior: Flickable.StopAtBounds

        CoverImage {
            id: picture
            objectName: "image-zoom-picture"
            readonly property real fit: Math.min(view.width, view.height)
            width: fit
            x: (view.contentWidth - width) / 2
            y: (view.contentHeight - height) / 2
            hash: zoom.hash
            preferFull: true
            transformOrigin: Item.Center
        }
        PinchHandler {
            target: picture
            minimumScale: 1
            maximumScale: 6
        }
        WheelHandler {
            onWheel: event => picture.scale = Math.max(1, Math.min(6, picture.scale * (event.angleDelta.y > 0 ? 1.15 : 1 / 1.15)))
        }
    }
    onClosed: picture.scale = 1
}
