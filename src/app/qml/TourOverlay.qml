import QtQuick
import QtQuick.Controls
import Quorvale

// The guided tour over the whole window, menu bar included: dims everything but a rounded hole
// around the current step's control, swallows taps, holds the keyboard focus and places the
// step's card. The application's content is its child; the cover lives in the window's overlay.
Item {
    id: overlay

    property TourController tour
    property Router router
    default property alias content: holder.data
    // The cover, for whoever needs to find the hole in it.
    readonly property alias cover: cover

    // What the card shows; re-read whenever the step changes or its control moves.
    property var view: ({})
    property int builtIndex: -1
    readonly property bool showing: tour !== null && tour.running && view.id !== undefined

    function rebuild() {
        builtIndex = tour ? tour.index : -1
        view = tour && tour.running ? tour.view() : ({})
    }

    Connections {
        target: overlay.tour
        function onIndexChanged() { overlay.rebuild() }
    }

    // The check after each frame: skip a step without a control, follow a control that moved.
    Timer {
        interval: 16
        repeat: true
        running: overlay.tour !== null && overlay.tour.running
        onTriggered: {
            if (overlay.tour.afterFrame(overlay.builtIndex, overlay.showing ? overlay.view.rect : undefined))
                overlay.rebuild()
            if (overlay.showing && !cover.activeFocus)
                cover.forceActiveFocus()
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    // Above everything in the window, so the dimming also covers the menu bar.
    FocusScope {
        id: cover
        objectName: "tour-overlay"
        parent: overlay.Overlay.overlay
        anchors.fill: parent
        visible: overlay.showing
        z: 100

        // The anchors report window coordinates; the hole is drawn in the cover's own, grown
        // by 6 on every side.
        readonly property rect hole: {
            if (!overlay.showing)
                return Qt.rect(0, 0, 0, 0)
            const target = cover.mapFromItem(null, overlay.view.rect.x, overlay.view.rect.y,
                                             overlay.view.rect.width, overlay.view.rect.height)
            return Qt.rect(target.x - 6, target.y - 6, target.width + 12, target.height + 12)
        }

        Keys.onEscapePressed: overlay.tour.end()
        Keys.onRightPressed: overlay.view.last ? overlay.tour.end() : overlay.tour.goNext()
        Keys.onLeftPressed: overlay.tour.goBack()

        Canvas {
            id: scrim
            objectName: "tour-scrim"
            anchors.fill: parent
            property rect hole: cover.hole
            onHoleChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillRule = Qt.OddEvenFill
                ctx.beginPath()
                ctx.rect(0, 0, width, height)
                ctx.roundedRect(hole.x, hole.y, hole.width, hole.height, 12, 12)
                ctx.fillStyle = Qt.rgba(0, 0, 0, 0.55)
                ctx.fill()
                ctx.beginPath()
                ctx.roundedRect(hole.x, hole.y, hole.width, hole.height, 12, 12)
                ctx.lineWidth = 2.5
                ctx.strokeStyle = Theme.colors.primary
                ctx.stroke()
            }
        }

        // The application below cannot be used while the tour shows.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }

        TourCard {
            id: card
            readonly property size maxSize: overlay.tour.maxCardSize(Qt.size(cover.width, cover.height))
            readonly property point place: overlay.tour.cardPosition(Qt.size(cover.width, cover.height),
                                                                       Qt.size(width, height), cover.hole)
            width: maxSize.width
            height: Math.min(implicitHeight, maxSize.height)
            x: place.x
            y: place.y
            view: overlay.view
            onBackClicked: overlay.tour.goBack()
            onNextClicked: overlay.tour.goNext()
            onEndClicked: overlay.tour.end()
            onScanFirstClicked: {
                overlay.tour.end()
                overlay.router.push("/scan")
            }
        }
    }
}
