pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// A drawing of a shelf: to scale when its compartments are measured, else an even grid, and a
// framed "No compartments" without any. Needs a bounded size from its parent; a tap on a
// compartment reports its id.
ShelfDiagramFrame {
    id: diagram
    property string selectedCompartmentId
    // Whether a copy is being dragged on the screen; the drawing is no drop target.
    property bool dragging: false
    signal compartmentTapped(string compartmentId)

    objectName: mode === "measured" ? "shelf-measured" : "shelf-diagram"

    Label {
        visible: diagram.mode === "empty"
        anchors.centerIn: parent
        text: L10n.shelfNoCompartments
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }

    Repeater {
        model: diagram.cells
        delegate: Item {
            id: place
            required property string compartmentId
            required property compartmentValue stats
            required x
            required y
            required width
            required height
            objectName: diagram.mode === "measured" ? "measured-" + compartmentId : "grid-place-" + compartmentId

            CompartmentCell {
                anchors.fill: parent
                stats: place.stats
                compartmentId: place.compartmentId
                shelfColor: diagram.shelfColor
                selected: place.compartmentId === diagram.selectedCompartmentId
                hoverable: !diagram.dragging
                onTapped: diagram.compartmentTapped(place.compartmentId)
            }
        }
    }
}
