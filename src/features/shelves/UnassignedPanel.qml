pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The copies without a location beside (or below) a shelf's compartments: a search, a selection
// mode, covers to drag onto a compartment, the location menu on a secondary click, and an assign
// action for the selection. Copies dragged out of a compartment and dropped here lose their place.
Rectangle {
    id: panel

    required property ShelfDetailModel screenModel
    required property CopyDragState dragState
    property Router router: null
    readonly property alias copiesModel: copies
    readonly property alias menu: locationMenu
    property bool groupDrag: false
    property var menuCopies: []

    objectName: "unassigned-panel"
    color: drop.containsDrag ? Theme.colors.primaryContainer : Theme.colors.surface

    ShelvedCopiesModel {
        id: copies
        app: App
        unplaced: true
        filtering: true
    }

    function endSelection() {
        copies.endSelection()
        groupDrag = false
    }
    function moveTo(ids, compartmentId) {
        const wasSelected = ids.some(id => copies.isSelected(id))
        screenModel.moveTo(ids, compartmentId)
        if (wasSelected)
            endSelection()
    }
    // The location menu for a copy at a point of the grid (global coordinates).
    function openMenu(copyId, title, globalPosition) {
        screenModel.refreshLocationMenu()
        if (!screenModel.anyCompartments)
            return
        menuCopies = copies.selecting && copies.isSelected(copyId) ? copies.selectedIds() : [copyId]
        const local = grid.mapFromGlobal(globalPosition.x, globalPosition.y)
        locationMenu.show(grid, local.x, local.y, menuCopies.length === 1 ? title : L10n.msg.shelfLocationForCopies(menuCopies.length))
    }
    // Where the selection goes: the compartments offered beside the assign button.
    function locate() {
        const ids = copies.selectedIds()
        if (ids.length === 0)
            return
        screenModel.refreshLocationMenu()
        if (!screenModel.anyCompartments)
            return
        menuCopies = ids
        locationMenu.show(assignButton, 0, assignButton.height,
                          ids.length === 1 ? L10n.shelfAssignLocation : L10n.msg.shelfLocationForCopies(ids.length))
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["quorvale/copy"]
        onEntered: drag => {
            const payload = drag.source as DraggedCopy
            drag.accepted = payload !== null && payload.fromCompartment
        }
        onDropped: event => {
            const payload = event.source as DraggedCopy
            if (payload) {
                event.accept()
                panel.screenModel.unassign(payload)
            }
        }
    }

    LocationMenu {
        id: locationMenu
        entries: panel.screenModel.locationMenu
        onChosen: compartmentId => panel.moveTo(panel.menuCopies, compartmentId)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "unassigned-end-selection"
                visible: copies.selecting
                Accessible.name: L10n.shelfEndSelection
                ToolTip.visible: hovered
                ToolTip.text: L10n.shelfEndSelection
                contentItem: Icon { name: "close"; color: Theme.colors.onSurface }
                onClicked: panel.endSelection()
                FocusRing {}
            }
            Label {
                objectName: "unassigned-title"
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
                text: copies.selecting ? L10n.msg.shelfSelectedCount(copies.selectedCount)
                    : copies.query !== "" && copies.visibleCount < copies.total
                    ? L10n.msg.shelfUnassignedTitleFiltered(copies.visibleCount, copies.total)
                    : L10n.msg.shelfUnassignedTitle(copies.total)
            }
            ActionButton {
                objectName: "unassigned-select"
                visible: !copies.selecting
                enabled: copies.total > 0
                kind: "text"
                iconName: "check_circle_outline"
                text: L10n.shelfSelect
                onClicked: copies.selecting = true
            }
            ToolButton {
                objectName: "unassigned-select-all"
                visible: copies.selecting
                enabled: copies.visibleCount > 0
                Accessible.name: copies.allVisibleSelected ? L10n.shelfSelectNone : L10n.shelfSelectAll
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: copies.allVisibleSelected ? "deselect" : "select_all"; color: Theme.colors.onSurface }
                onClicked: copies.allVisibleSelected ? copies.deselectVisible() : copies.selectVisible()
                FocusRing {}
            }
            ActionButton {
                id: assignButton
                objectName: "unassigned-assign"
                visible: copies.selecting
                enabled: copies.selectedCount > 0
                iconName: "view_week"
                text: ""
                Accessible.name: L10n.shelfAssignLocation
                ToolTip.visible: hovered
                ToolTip.text: L10n.shelfAssignLocation
                onClicked: panel.locate()
            }
        }

        TextField {
            id: search
            objectName: "unassigned-search"
            visible: copies.total > 0
            Layout.fillWidth: true
            placeholderText: L10n.shelfUnassignedSearchHint
            leftPadding: 36
            rightPadding: text !== "" ? 40 : 12
            onTextChanged: copies.query = text
            Icon {
                name: "search"
                size: 20
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colors.onSurfaceVariant
            }
            ToolButton {
                visible: search.text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: L10n.commonClearSearch
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonClearSearch
                contentItem: Icon { name: "close"; size: 18; color: Theme.colors.onSurfaceVariant }
                onClicked: search.text = ""
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "unassigned-all-shelved"
                anchors.centerIn: parent
                visible: copies.loaded && copies.total === 0
                text: L10n.shelfAllShelved
                color: Theme.colors.onSurfaceVariant
            }
            Label {
                anchors.centerIn: parent
                visible: copies.total > 0 && copies.visibleCount === 0
                text: L10n.shelfNothingFound
                color: Theme.colors.onSurfaceVariant
            }
            GridView {
                id: grid
                objectName: "unassigned-grid"
                anchors.fill: parent
                visible: copies.visibleCount > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                readonly property int columns: copies.columnsFor(width)
                cellWidth: width / columns
                cellHeight: 140
                model: copies
                delegate: Item {
                    id: tile
                    required property string copyId
                    required property string editionId
                    required property string title
                    required property string artist
                    required property string coverHash
                    required property bool selected
                    width: grid.cellWidth
                    height: grid.cellHeight

                    DraggableCopy {
                        anchors.horizontalCenter: parent.horizontalCenter
                        copyId: tile.copyId
                        editionId: tile.editionId
                        title: tile.title
                        artist: tile.artist
                        coverHash: tile.coverHash
                        selectionMark: copies.selecting ? (tile.selected ? 1 : 0) : -1
                        selection: copies.revision >= 0 && copies.selectedCount >= 0 && tile.selected ? copies.dragSelectionFor(tile.copyId) : []
                        dimmed: tile.selected && panel.groupDrag
                        ownTap: copies.selecting
                        router: panel.router
                        onTapped: copies.toggleSelected(tile.copyId)
                        onSecondaryClicked: point => panel.openMenu(tile.copyId, tile.title, point)
                        onDragStarted: (count, feedback) => {
                            panel.groupDrag = count >= 2
                            panel.dragState.start(count, feedback)
                        }
                        onDragEnded: (count, accepted) => {
                            panel.groupDrag = false
                            panel.dragState.end()
                            if (accepted && tile.selected)
                                panel.endSelection()
                        }
                    }
                }
            }
        }
    }
}
