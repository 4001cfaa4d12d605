import QtQuick
import QtQuick.Controls
import Quorvale

// A copy that can be dragged onto a compartment or in front of another copy. The drag carries a
// `DraggedCopy` (this copy, where it comes from and the selection it takes along); the screen
// hears of the drag's start and end to show the drop areas only drags need.
Item {
    id: copy

    required property string copyId
    required property string editionId
    required property string title
    required property string artist
    required property string coverHash
    property int position: -1
    // Empty for copies without a location.
    property string sourceCompartmentId
    property bool marked: false
    property int selectionMark: -1
    property var selection: []
    property bool dimmed: false
    // Without a tap of its own the copy opens its album page.
    property bool ownTap: false
    property Router router: null
    readonly property bool dragging: dragHandler.active
    readonly property alias payload: dragged

    signal tapped()
    signal secondaryClicked(point globalPosition)
    signal dragStarted(int count, Item feedback)
    signal dragEnded(int count, bool accepted)

    objectName: "copy-" + copyId
    implicitWidth: 90
    implicitHeight: 132
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: title

    DraggedCopy { id: dragged }

    function tap() {
        if (ownTap)
            tapped()
        else if (router)
            router.go("/collection/album/" + editionId)
    }
    Keys.onReturnPressed: tap()
    Keys.onSpacePressed: tap()

    CopyThumb {
        anchors.fill: parent
        opacity: copy.dragging || copy.dimmed ? 0.3 : 1
        title: copy.title
        artist: copy.artist
        coverHash: copy.coverHash
        position: copy.position
        marked: copy.marked
        selectionMark: copy.selectionMark
    }
    // Not a control, so the ring follows the keyboard focus itself (a tap gives none).
    FocusRing { visible: copy.activeFocus }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: copy.tap()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point, button) => {
            copy.secondaryClicked(copy.mapToGlobal(point.position.x, point.position.y))
        }
    }

    // What follows the pointer; its picture is made when a drag starts.
    Item {
        id: feedback
        // Above everything while it follows the pointer, so no clipping list hides it.
        parent: copy.dragging ? copy.Window.contentItem : copy
        x: copy.dragging ? dragHandler.centroid.scenePosition.x - dragHandler.centroid.pressPosition.x : 0
        y: copy.dragging ? dragHandler.centroid.scenePosition.y - dragHandler.centroid.pressPosition.y : 0
        z: 1000
        width: picture.width
        height: 132
        opacity: 0.85
        visible: copy.dragging
        Drag.active: copy.dragging
        Drag.dragType: Drag.Internal
        Drag.source: dragged
        Drag.hotSpot.x: dragHandler.centroid.pressPosition.x
        Drag.hotSpot.y: dragHandler.centroid.pressPosition.y
        Drag.keys: ["quorvale/copy"]

        Loader { id: picture }
    }

    DragHandler {
        id: dragHandler
        target: null
        onActiveChanged: {
            if (active) {
                dragged.mainCopyId = copy.copyId
                dragged.mainTitle = copy.title
                dragged.sourceCompartmentId = copy.sourceCompartmentId
                dragged.selection = copy.selection
                picture.setSource("CopyDragPicture.qml", {title: copy.title, artist: copy.artist, coverHash: copy.coverHash,
                                                          count: dragged.count})
                copy.dragStarted(dragged.count, feedback)
            } else {
                const result = feedback.Drag.drop()
                picture.source = ""
                copy.dragEnded(dragged.count, result !== Qt.IgnoreAction)
            }
        }
    }
}
