import QtQuick
import QtQuick.Controls
import Quorvale

// The listen sheet as a modal panel rising from the bottom of the window: at most 680 wide,
// opening at three quarters of the height and dragged by its handle between 0.4 and 0.95 of it.
// Dragged further down, it closes. Created by `Listen.showListenSheet`.
Popup {
    id: sheet

    property listenQuery query
    // Share of the window's height the sheet takes.
    property real extent: 0.75

    readonly property real minimumExtent: 0.4
    readonly property real maximumExtent: 0.95
    readonly property real available: parent ? parent.height : 0

    objectName: "listen-sheet"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    width: Math.min(680, parent ? parent.width : 680)
    height: Math.round(available * extent)
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: available - height
    padding: 0

    background: Rectangle {
        color: Theme.colors.surfaceContainerLow
        radius: Theme.largeRadius
        // Square lower corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.available; duration: 200; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.available; duration: 150; easing.type: Easing.InCubic }
    }

    // The handle and the list fill the popup's own content item.
    Item {
        id: handle
        objectName: "listen-drag-handle"
        width: parent.width
        height: 22
        Rectangle {
            anchors.centerIn: parent
            width: 32
            height: 4
            radius: 2
            color: Theme.colors.outline
        }
        DragHandler {
            target: null
            xAxis.enabled: false
            property real startExtent: sheet.extent
            onActiveChanged: {
                if (active) {
                    startExtent = sheet.extent
                } else if (sheet.available > 0
                           && startExtent - translation.y / sheet.available < sheet.minimumExtent - 0.1) {
                    sheet.close()
                }
            }
            onTranslationChanged: {
                if (!active || sheet.available <= 0)
                    return
                const wanted = startExtent - translation.y / sheet.available
                sheet.extent = Math.max(sheet.minimumExtent, Math.min(sheet.maximumExtent, wanted))
            }
        }
    }
    ListenSheet {
        anchors.top: handle.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        query: sheet.query
        onCloseRequested: sheet.close()
    }
}
