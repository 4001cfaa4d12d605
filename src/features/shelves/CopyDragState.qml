import QtQuick

// Whether a copy drag is under way on a shelf's screen, how many copies it carries and what
// follows the pointer (for scrolling near the list's edges).
QtObject {
    property bool dragging: false
    property int count: 0
    property Item feedback: null

    function start(copies, item) {
        count = copies
        feedback = item
        dragging = true
    }
    function end() {
        dragging = false
        feedback = null
    }
    // The dragged point in the item's coordinates, or null without a drag.
    function pointIn(item) {
        if (!dragging || !feedback)
            return null
        return feedback.mapToItem(item, feedback.Drag.hotSpot.x, feedback.Drag.hotSpot.y)
    }
}
