import QtQuick
import Quorvale

// A place in front of a copy (or at the end of a compartment) where dragged copies can be put. The
// accept test decides on entry; a refused drag goes on to the compartment around it. While an
// accepted drag hovers, a bar in the gap before the place shows where the copies will land.
DropArea {
    id: target

    property var accepts: function(payload) { return true }
    signal placed(DraggedCopy payload)

    keys: ["quorvale/copy"]
    onEntered: drag => {
        drag.accepted = drag.source instanceof DraggedCopy && target.accepts(drag.source)
    }
    onDropped: drop => {
        if (drop.source instanceof DraggedCopy) {
            drop.accept()
            target.placed(drop.source as DraggedCopy)
        }
    }

    Rectangle {
        objectName: "insert-bar"
        visible: target.containsDrag
        x: -6
        width: 4
        height: parent.height
        radius: 2
        color: Theme.colors.primary
    }
}
