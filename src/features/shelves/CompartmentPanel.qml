pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One compartment on a shelf's screen: its name, size, medium and fill with edit and delete, the
// fill meter, a warning about copies that do not fit, and its copies as covers. Collapsed it shows
// one row; expanded, all of them with a search. Copies dropped on the panel go to its end, dropped
// on a cover in front of that copy.
Rectangle {
    id: panel

    required property string compartmentId
    required property var stats
    required property string title
    required property string fill
    required property bool hasMeter
    required property real meter
    required property string misplaced
    required property int copyCount
    required property ShelfDetailModel screenModel
    required property CopyDragState dragState
    property bool expanded: false
    property string linkedCopyId
    property Router router: null
    readonly property int columns: Math.max(1, copies.columnsFor(cells.width))
    // A cover's cell with the gaps after it.
    readonly property real cellWidth: 98
    readonly property real cellHeight: 140
    // The visible part of the page around the panel, in the panel's coordinates. No cover is made
    // before its height is known: a panel made with its copies already at hand (a shelf opened
    // again) would otherwise make every cover, to drop all but a screenful once it is placed.
    property real viewTop: 0
    property real viewHeight: 0
    readonly property alias copiesModel: copies
    readonly property bool highlighted: panelDrop.containsDrag

    signal editRequested()
    signal deleteRequested()

    objectName: "compartment-" + compartmentId
    implicitHeight: body.implicitHeight + 24
    radius: Theme.radius
    color: highlighted ? Theme.colors.primaryContainer : Theme.colors.surfaceContainerLow
    border.width: highlighted ? 2 : 1
    border.color: highlighted ? Theme.colors.primary : expanded ? Theme.colors.outline : Theme.colors.outlineVariant
    Behavior on color { ColorAnimation { duration: 150 } }

    ShelvedCopiesModel {
        id: copies
        app: App
        compartmentId: panel.compartmentId
        filtering: panel.expanded
        rowLimit: panel.expanded ? -1 : panel.columns
    }

    // Collapsing drops the search field and what was typed in it.
    onExpandedChanged: {
        if (!expanded)
            copies.query = ""
    }

    // Where the linked copy's cover stands in the panel, or -1 while it is not among the covers.
    function markedY() {
        const row = panel.linkedCopyId === "" ? -1 : copies.rowOf(panel.linkedCopyId)
        return row < 0 ? -1 : body.y + cells.y + Math.floor(row / panel.columns) * panel.cellHeight
    }
    // A loader cannot make components bound to this file in this Qt version, so the field comes
    // from its file with the model it filters.
    function loadSearch() {
        if (search.active && !search.item)
            search.setSource("CompartmentSearch.qml", {objectName: "compartment-search-" + panel.compartmentId, copies: copies})
        else if (!search.active)
            search.source = ""
    }
    function place(payload, anchorCopyId) {
        panel.screenModel.place(panel.compartmentId, payload, anchorCopyId)
    }

    DropArea {
        id: panelDrop
        anchors.fill: parent
        keys: ["quorvale/copy"]
        onEntered: drag => {
            const payload = drag.source as DraggedCopy
            drag.accepted = payload !== null && payload.sourceCompartmentId !== panel.compartmentId
        }
        onDropped: drop => {
            const payload = drop.source as DraggedCopy
            if (payload) {
                drop.accept()
                panel.place(payload, "")
            }
        }
    }

    ColumnLayout {
        id: body
        x: 12
        y: 12
        width: panel.width - 24
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            ToolButton {
                objectName: "compartment-expand-" + panel.compartmentId
                Accessible.name: panel.expanded ? L10n.compartmentCollapse : L10n.compartmentExpand
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon {
                    name: panel.expanded ? "expand_more" : "chevron_right"
                    color: Theme.colors.onSurface
                }
                onClicked: panel.screenModel.toggle(panel.compartmentId)
                FocusRing {}
            }
            Flow {
                objectName: "compartment-title-" + panel.compartmentId
                Layout.fillWidth: true
                spacing: 12
                Label {
                    width: Math.min(implicitWidth, parent.width)
                    text: panel.title
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Theme.titleWeight
                    color: Theme.colors.onSurface
                }
                Label {
                    objectName: "compartment-fill-" + panel.compartmentId
                    width: Math.min(implicitWidth, parent.width)
                    text: panel.fill
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: Theme.colors.onSurfaceVariant
                }
                TapHandler { onTapped: panel.screenModel.toggle(panel.compartmentId) }
            }
            Repeater {
                model: [{key: "edit", icon: "edit", label: L10n.commonEdit},
                        {key: "delete", icon: "delete_outline", label: L10n.commonDelete}]
                delegate: AbstractButton {
                    id: headerButton
                    required property var modelData
                    readonly property bool withLabel: LayoutX.width >= 700
                    objectName: "compartment-" + modelData.key + "-" + panel.compartmentId
                    Accessible.name: modelData.label
                    ToolTip.visible: hovered && !withLabel
                    ToolTip.text: modelData.label
                    implicitHeight: 36
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    leftPadding: 8
                    rightPadding: 8
                    background: Rectangle {
                        radius: height / 2
                        color: headerButton.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                    }
                    contentItem: Row {
                        spacing: 6
                        Icon {
                            name: headerButton.modelData.icon
                            size: 18
                            color: Theme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            visible: headerButton.withLabel
                            text: headerButton.modelData.label
                            color: Theme.colors.primary
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    onClicked: modelData.key === "edit" ? panel.editRequested() : panel.deleteRequested()
                    FocusRing {}
                }
            }
        }

        MeterBar {
            visible: panel.hasMeter
            Layout.fillWidth: true
            implicitHeight: 4
            value: panel.meter
        }
        Label {
            objectName: "compartment-misplaced-" + panel.compartmentId
            visible: panel.misplaced !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: panel.misplaced
            color: Theme.colors.error
            font.pixelSize: 13
        }
        Label {
            objectName: "compartment-empty-" + panel.compartmentId
            visible: copies.total === 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: L10n.compartmentEmptyHint
            color: Theme.colors.onSurfaceVariant
        }
        // Made once the compartment is expanded: a collapsed panel never shows it.
        Loader {
            id: search
            visible: panel.expanded && copies.total > 0
            active: panel.expanded
            Layout.fillWidth: true
            Layout.bottomMargin: 2
            onActiveChanged: panel.loadSearch()
            Component.onCompleted: panel.loadSearch()
        }
        Label {
            visible: copies.total > 0 && copies.visibleCount === 0
            text: L10n.shelfNothingFound
            color: Theme.colors.onSurfaceVariant
        }

        // The covers in rows, a delegate only for the rows near the visible part of the page.
        Item {
            id: cells
            objectName: "compartment-grid-" + panel.compartmentId
            // The rows the model offers, and the place at the end when it shows.
            readonly property int shown: copies.rowLimit < 0 ? copies.visibleCount : Math.min(copies.rowLimit, copies.visibleCount)
            readonly property bool endShown: panel.expanded || copies.total < panel.columns
            readonly property int slots: shown + (endShown ? 1 : 0)
            // The visible part of the page in these cells' coordinates.
            readonly property real viewTop: panel.viewTop - body.y - y
            Layout.fillWidth: true
            implicitHeight: slots > 0 ? Math.ceil(slots / panel.columns) * panel.cellHeight - 8 : 0
            visible: copies.total > 0 && copies.visibleCount > 0

            Repeater {
                model: RowWindowModel {
                    source: copies
                    // One row more either side, so scrolling finds the next row made.
                    from: panel.viewHeight > 0 ? Math.max(0, Math.floor(cells.viewTop / panel.cellHeight) - 1) * panel.columns : 0
                    to: panel.viewHeight > 0 ? (Math.ceil((cells.viewTop + panel.viewHeight) / panel.cellHeight) + 1) * panel.columns
                                             : 0
                    holding: panel.dragState.dragging
                }
                delegate: InsertTarget {
                    id: slot
                    required property int cell
                    required property string copyId
                    required property string editionId
                    required property string title
                    required property string artist
                    required property string coverHash
                    required property var position
                    required property int fullIndex
                    objectName: "insert-" + copyId
                    x: 6 + (slot.cell % panel.columns) * panel.cellWidth
                    y: Math.floor(slot.cell / panel.columns) * panel.cellHeight
                    width: 90
                    height: 132
                    accepts: payload => copies.acceptsBefore(slot.fullIndex, payload.mainCopyId)
                    onPlaced: payload => panel.place(payload, slot.copyId)

                    DraggableCopy {
                        anchors.fill: parent
                        copyId: slot.copyId
                        editionId: slot.editionId
                        title: slot.title
                        artist: slot.artist
                        coverHash: slot.coverHash
                        position: slot.position === undefined || slot.position === null ? -1 : slot.position
                        sourceCompartmentId: panel.compartmentId
                        marked: panel.linkedCopyId !== "" && slot.copyId === panel.linkedCopyId
                        router: panel.router
                        onDragStarted: (count, feedback) => panel.dragState.start(count, feedback)
                        onDragEnded: panel.dragState.end()
                    }
                }
            }
            InsertTarget {
                objectName: "insert-end-" + panel.compartmentId
                visible: cells.endShown
                x: 6 + (cells.shown % panel.columns) * panel.cellWidth
                y: Math.floor(cells.shown / panel.columns) * panel.cellHeight
                width: 90
                height: 132
                accepts: payload => copies.acceptsAtEnd(payload.mainCopyId)
                onPlaced: payload => panel.place(payload, "")
            }
        }

        ActionButton {
            objectName: "compartment-show-all-" + panel.compartmentId
            visible: !panel.expanded && copies.total > panel.columns
            kind: "text"
            text: L10n.msg.compartmentShowAll(copies.total)
            onClicked: panel.screenModel.toggle(panel.compartmentId)
        }
    }
}
