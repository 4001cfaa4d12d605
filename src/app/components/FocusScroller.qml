import QtQuick
import Quorvale

// Keeps the control with the keyboard focus inside the visible part of a scrolling page: when Tab
// moves to a row below or above the visible part, the page scrolls just far enough to show it
// with a little room around it. The focus a page gives itself while it opens (a barcode field
// waiting for a scanner, say) leaves the page at its top: only focus that moves after the user's
// own keys, clicks or wheel turns is brought into view. Place it anywhere in the page:
//     FocusScroller { flickable: list }
Item {
    id: scroller

    required property Flickable flickable
    // Room kept between the focused control and the edge of the visible part.
    property real margin: 16
    // The user's input count when the page was made; while it has not moved, the page is opening.
    readonly property real openedAt: UserInput.serial()

    function reveal(item: Item) {
        if (!item || !flickable || UserInput.serial() === openedAt)
            return
        let inside = item.parent
        while (inside && inside !== flickable.contentItem)
            inside = inside.parent
        if (!inside)
            return
        const box = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        const top = box.y - margin
        const bottom = box.y + box.height + margin
        const highest = Math.max(0, flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(highest, bottom - flickable.height)
        // A strip that scrolls sideways shows the focused control the same way.
        if (flickable.contentWidth <= flickable.width)
            return
        const left = box.x - margin
        const right = box.x + box.width + margin
        const widest = flickable.contentWidth - flickable.width
        if (left < flickable.contentX)
            flickable.contentX = Math.max(0, left)
        else if (right > flickable.contentX + flickable.width)
            flickable.contentX = Math.min(widest, right - flickable.width)
    }

    Connections {
        target: scroller.Window.window
        function onActiveFocusItemChanged() { scroller.reveal(scroller.Window.activeFocusItem) }
    }
}
