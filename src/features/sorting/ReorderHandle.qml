import QtQuick
import QtQuick.Controls
import Quorvale

// The drag handle of one row of a reorderable list of Repeater rows. A finished drag reports the
// row's old index and its new one, counted in the list without the moved row; a drop in place
// reports nothing. Ctrl+Up and Ctrl+Down move the row by keyboard. The row follows the pointer
// with `transform: Translate { y: handle.offset }`.
Item {
    id: handle

    // The row that moves and the Repeater that made it and its siblings.
    required property Item row
    required property Repeater rows
    required property int index
    property string tooltip
    readonly property alias offset: shift.y
    signal moved(int from, int to)

    implicitWidth: 40
    implicitHeight: 40
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    // Where the moved row's middle stands after `offset`: the rows whose middle is above it stand
    // before it.
    function targetIndex(offset) {
        const middle = row.y + row.height / 2 + offset
        let target = 0
        for (let i = 0; i < rows.count; ++i) {
            const other = rows.itemAt(i)
            if (i !== index && other && other.y + other.height / 2 < middle)
                ++target
        }
        return target
    }

    Icon {
        anchors.centerIn: parent
        name: "drag_indicator"
        color: handle.enabled ? Theme.colors.onSurfaceVariant : Theme.colors.outlineVariant
    }

    MouseArea {
        id: area
        property real startY: 0
        anchors.fill: parent
        enabled: handle.enabled
        hoverEnabled: true
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        preventStealing: true
        onPressed: mouse => {
            startY = mapToItem(handle.row.parent, mouse.x, mouse.y).y
            handle.row.z = 10
        }
        onPositionChanged: mouse => {
            if (pressed)
                shift.y = mapToItem(handle.row.parent, mouse.x, mouse.y).y - startY
        }
        onReleased: {
            const target = handle.targetIndex(shift.y)
            shift.y = 0
            handle.row.z = 0
            if (target !== handle.index)
                handle.moved(handle.index, target)
        }
        onCanceled: {
            shift.y = 0
            handle.row.z = 0
        }
    }

    QtObject {
        id: shift
        property real y: 0
    }

    ToolTip.visible: area.containsMouse && !area.pressed && tooltip !== ""
    ToolTip.text: tooltip
    ToolTip.delay: 600

    Keys.onPressed: event => {
        if (!(event.modifiers & Qt.ControlModifier))
            return
        if (event.key === Qt.Key_Up && index > 0) {
            handle.moved(index, index - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down && index < rows.count - 1) {
            handle.moved(index, index + 1)
            event.accepted = true
        }
    }
    FocusRing {}
}
