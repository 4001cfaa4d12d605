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
        // Set only when it moves: setting the offset stops a flick under way.
        const y = scroller.shown(box.y, box.height, flickable.contentY, flickable.height, flickable.contentHeight)
        if (y !== flickable.contentY)
            flickable.contentY = y
        // A strip that scrolls sideways shows the focused control the same way.
        if (flickable.contentWidth <= flickable.width)
            return
        const x = scroller.shown(box.x, box.width, flickable.contentX, flickable.width, flickable.contentWidth)
        if (x !== flickable.contentX)
            flickable.contentX = x
    }

    // The offset along one axis that shows a control at `start`, `length` long, with the margin
    // around it, moving the view no further than needed. A control longer than the view (a whole
    // panel taking the focus) shows its start, where its heading and first rows are.
    function shown(start: real, length: real, offset: real, view: real, content: real): real {
        const first = start - margin
        const last = start + length + margin
        const furthest = Math.max(0, content - view)
        if (first < offset || (last - first > view && first > offset))
            return Math.min(furthest, Math.max(0, first))
        if (last > offset + view)
            return Math.min(furthest, last - view)
        return offset
    }

    Connections {
        target: scroller.Window.window
        function onActiveFocusItemChanged() { scroller.reveal(scroller.Window.activeFocusItem) }
    }
}
