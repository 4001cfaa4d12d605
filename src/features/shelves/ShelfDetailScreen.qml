pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One shelf, route "/shelves/:shelfId" with the optional "compartment" and "copy": the shelf's
// drawing, one panel per compartment (one of them expanded), the copies without a location beside
// them (wide) or below them (narrow), and drag and drop between all of them. A link to a
// compartment opens it and scrolls to the linked copy once the compartment's copies are in.
Item {
    id: screen

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    readonly property bool ownTopBar: true
    readonly property alias model: detail
    readonly property alias dragState: drag
    readonly property alias list: list
    readonly property bool wide: LayoutX.width >= 1000
    readonly property real pagePadding: LayoutX.pagePadding
    readonly property bool showUnassigned: detail.hasUnplaced
    // The copies without a location are read after the linked compartment's, so their panel can
    // come after the link's scroll and narrow the list beside it, which moves the marked copy: the
    // view goes to it again while it still stands where the link put it.
    onShowUnassignedChanged: {
        if (scrollTarget.compartmentId === "" || !(scrollAnimation.running || list.contentY === scrollAnimation.to))
            return
        scrollTarget.attempts = 0
        scrollDelay.restart()
    }
    // Where the covers are made for: while the screen scrolls to a link, the place it ends at, so
    // the panels it only passes over make no covers to drop a moment later.
    readonly property real coverViewY: scrollAnimation.running ? scrollAnimation.to : list.contentY

    objectName: "shelf-detail-screen"

    ShelfDetailModel {
        id: detail
        app: App
        shelfId: screen.routeArgs.shelfId || ""
        linkedCompartmentId: screen.routeArgs.compartment || ""
        linkedCopyId: screen.routeArgs.copy || ""
        messageContext: screen
        onScrollRequested: (compartmentId, toMarkedCopy) => {
            scrollTarget.compartmentId = compartmentId
            scrollTarget.toMarkedCopy = toMarkedCopy
            scrollTarget.attempts = 0
            scrollDelay.restart()
        }
        onShelfDeleted: if (screen.router && screen.visible) screen.router.go("/shelves")
    }
    CopyDragState { id: drag }
    QtObject {
        id: scrollTarget
        property string compartmentId
        property bool toMarkedCopy: false
        property int attempts: 0
    }
    // Scrolls once the frame is laid out; the marked copy may take a few frames more to be known.
    Timer {
        id: scrollDelay
        interval: 16
        onTriggered: screen.scrollToTarget()
    }

    ShelfDialog { id: shelfDialog }
    CompartmentDialog { id: compartmentDialog }
    ConfirmDialog {
        id: confirm
        // "shelf", or the id of the compartment to delete.
        property string target
        parent: Overlay.overlay
        onConfirmed: target === "shelf" ? detail.deleteShelf() : detail.deleteCompartment(target)
    }

    function panelOf(compartmentId) {
        for (let i = 0; i < panels.count; ++i) {
            const panel = panels.itemAt(i) as CompartmentPanel
            if (panel && panel.compartmentId === compartmentId)
                return panel
        }
        return null
    }
    // Scrolls the marked copy to 0.3 of the view's height, or the compartment's panel to the top.
    function scrollToTarget() {
        const panel = panelOf(scrollTarget.compartmentId)
        if (!panel)
            return
        const marked = scrollTarget.toMarkedCopy ? panel.markedY() : -1
        if (scrollTarget.toMarkedCopy && marked < 0 && ++scrollTarget.attempts < 20) {
            scrollDelay.restart()
            return
        }
        const end = Math.max(0, list.contentHeight - list.height)
        let y
        if (marked >= 0)
            y = panel.mapToItem(list.contentItem, 0, marked).y - 0.3 * list.height
        else
            y = panel.mapToItem(list.contentItem, 0, 0).y
        scrollAnimation.to = Math.max(0, Math.min(end, y))
        scrollAnimation.restart()
    }
    // A loader cannot make components bound to this file in this Qt version, so the panel comes
    // from its file with what it needs.
    function loadUnassigned(loader) {
        if (loader.active && !loader.item)
            loader.setSource("UnassignedPanel.qml", {screenModel: detail, dragState: drag, router: screen.router})
        else if (!loader.active)
            loader.source = ""
    }
    function confirmDelete(title, message, target) {
        confirm.title = title
        confirm.message = message
        confirm.target = target
        confirm.open()
    }

    NumberAnimation {
        id: scrollAnimation
        objectName: "shelf-scroll-animation"
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.InOutQuad
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    // Any release ends what the screen knows of a drag, also one no drop area heard of. A point
    // handler only watches: a tap handler here would be cancelled as soon as the pointer moves,
    // which is when a drag starts.
    PointHandler {
        acceptedButtons: Qt.AllButtons
        onActiveChanged: if (!active) drag.end()
    }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 8
            ToolButton {
                objectName: "shelf-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Rectangle {
                visible: detail.found
                width: 14
                height: 14
                radius: 7
                color: detail.color
            }
            Label {
                objectName: "shelf-title"
                Layout.fillWidth: true
                text: detail.name
                elide: Text.ElideRight
                font.pixelSize: 22
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
            }
            ToolButton {
                objectName: "shelf-edit"
                visible: detail.found
                Accessible.name: L10n.commonEdit
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonEdit
                contentItem: Icon { name: "edit"; color: Theme.colors.onSurfaceVariant }
                onClicked: shelfDialog.openWith(model => detail.prepareShelfDialog(model), null)
                FocusRing {}
            }
            ToolButton {
                objectName: "shelf-delete"
                visible: detail.found
                Accessible.name: L10n.commonDelete
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonDelete
                contentItem: Icon { name: "delete_outline"; color: Theme.colors.onSurfaceVariant }
                onClicked: screen.confirmDelete(L10n.shelfDeleteTitle, L10n.msg.shelfDeleteMessage(detail.total),
                                                "shelf")
                FocusRing {}
            }
        }
    }

    Item {
        id: body
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "shelf-loading"
            visible: detail.loading
            running: visible
            anchors.centerIn: parent
        }
        EmptyState {
            objectName: "shelf-error"
            visible: !detail.loading && detail.error !== ""
            anchors.centerIn: parent
            icon: "error_outline"
            title: L10n.commonError
            message: detail.error
        }
        EmptyState {
            objectName: "shelf-not-found"
            visible: !detail.loading && detail.error === "" && !detail.found
            anchors.centerIn: parent
            icon: "view_week"
            title: L10n.shelfNotFound
        }

        Flickable {
            id: list
            objectName: "shelf-list"
            visible: detail.found
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.bottom: unassignBar.visible ? unassignBar.top : parent.bottom
            width: screen.wide && screen.showUnassigned ? parent.width - 341 : parent.width
            contentHeight: column.implicitHeight + 8 + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusScroller { flickable: list }

            ColumnLayout {
                id: column
                x: screen.pagePadding
                y: 8
                width: list.width - screen.pagePadding - (screen.wide && screen.showUnassigned ? 16 : screen.pagePadding)
                spacing: 12

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "shelf-info"
                        visible: detail.infoLine !== ""
                        Layout.fillWidth: true
                        text: detail.infoLine
                        wrapMode: Text.Wrap
                        color: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        objectName: "shelf-summary"
                        Layout.fillWidth: true
                        text: detail.summaryLine
                        wrapMode: Text.Wrap
                        color: Theme.colors.onSurface
                    }
                }
                ShelfDiagram {
                    objectName: "shelf-detail-diagram"
                    Layout.fillWidth: true
                    Layout.preferredHeight: ShelfDrawing.heightFor(detail.shelf, column.width, screen.wide ? 260 : 170)
                    shelf: detail.shelf
                    alignment: Qt.AlignTop | Qt.AlignHCenter
                    selectedCompartmentId: detail.expandedCompartmentId
                    dragging: drag.dragging
                    onCompartmentTapped: id => detail.open(id)
                }
                Label {
                    Layout.fillWidth: true
                    text: L10n.shelfDragHintDesktop
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                }
                Repeater {
                    id: panels
                    model: detail.compartments
                    delegate: CompartmentPanel {
                        required property string name
                        Layout.fillWidth: true
                        viewTop: screen.coverViewY - column.y - y
                        viewHeight: list.height
                        screenModel: detail
                        dragState: drag
                        router: screen.router
                        expanded: detail.expandedCompartmentId === compartmentId
                        linkedCopyId: detail.linkedCompartmentId === compartmentId ? detail.linkedCopyId : ""
                        onEditRequested: compartmentDialog.openWith(model => detail.prepareCompartmentDialog(model, compartmentId))
                        onDeleteRequested: screen.confirmDelete(detail.compartmentDeleteTitle(compartmentId),
                                                                detail.compartmentDeleteMessage(compartmentId),
                                                                compartmentId)
                    }
                }
                ActionButton {
                    objectName: "compartment-add"
                    kind: "tonal"
                    iconName: "add"
                    text: L10n.compartmentAddButton
                    onClicked: compartmentDialog.openWith(model => detail.prepareCompartmentDialog(model, ""))
                }
                Loader {
                    id: narrowUnassigned
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.preferredHeight: 380
                    active: !screen.wide && screen.showUnassigned
                    visible: active
                    onActiveChanged: screen.loadUnassigned(narrowUnassigned)
                    Component.onCompleted: screen.loadUnassigned(narrowUnassigned)
                }
            }
        }
        DragAutoScroll {
            flickable: list
            dragState: drag
        }

        Rectangle {
            visible: screen.wide && screen.showUnassigned && detail.found
            x: list.width
            width: 1
            height: parent.height
            color: Theme.colors.outlineVariant
        }
        Loader {
            id: wideUnassigned
            x: list.width + 1
            width: 340
            height: parent.height
            active: screen.wide && screen.showUnassigned && detail.found
            onActiveChanged: screen.loadUnassigned(wideUnassigned)
            Component.onCompleted: screen.loadUnassigned(wideUnassigned)
        }

        Rectangle {
            id: unassignBar
            objectName: "unassign-bar"
            visible: drag.dragging && !screen.showUnassigned
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 72
            color: unassignDrop.containsDrag ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerHigh
            border.color: Theme.colors.outline
            Row {
                anchors.centerIn: parent
                spacing: 8
                Icon { name: "remove_circle_outline"; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
                Label { text: L10n.shelfDropToUnassign; color: Theme.colors.onSurface; anchors.verticalCenter: parent.verticalCenter }
            }
            DropArea {
                id: unassignDrop
                anchors.fill: parent
                keys: ["quorvale/copy"]
                onEntered: event => {
                    const payload = event.source as DraggedCopy
                    event.accepted = payload !== null && payload.fromCompartment
                }
                onDropped: event => {
                    const payload = event.source as DraggedCopy
                    if (payload) {
                        event.accept()
                        detail.unassign(payload)
                    }
                }
            }
        }
    }
}
