import QtQuick

// Scrolls a list while a copy is dragged within 40 pixels of its top or bottom edge, 12 pixels
// every 16 ms, and stops at either end. The drag's position is polled: a drop area that refuses a
// drag hears nothing more of it, so no event would tell when the pointer leaves the strip.
Timer {
    id: scroller

    required property Flickable flickable
    required property CopyDragState dragState
    readonly property real strip: 40
    readonly property real step: 12

    interval: 16
    repeat: true
    running: dragState.dragging

    onTriggered: {
        const point = dragState.pointIn(flickable)
        if (!point || point.x < 0 || point.x > flickable.width)
            return
        const end = Math.max(0, flickable.contentHeight - flickable.height)
        if (point.y < strip)
            flickable.contentY = Math.max(0, flickable.contentY - step)
        else if (point.y > flickable.height - strip)
            flickable.contentY = Math.min(end, flickable.contentY + step)
    }
}
