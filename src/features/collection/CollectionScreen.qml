pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The collection browser of the second branch: header (or the selection header), overview
// figures, view chips, genre bar, search row and the list. Everything it shows comes from its
// model; the screen only lays it out and passes the user's actions on.
Item {
    id: screen

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router

    readonly property alias model: vm
    readonly property real pagePadding: LayoutX.pagePadding
    readonly property bool saleListOffered: EntryPoints.revision >= 0 && EntryPoints.has("showSaleExport")
    readonly property bool locationEditorOffered: EntryPoints.revision >= 0 && EntryPoints.has("showLocationEditor")

    objectName: "collection-screen"

    function go(location) {
        if (router)
            router.go(location)
    }
    function push(location) {
        if (router)
            router.push(location)
    }
    function sell() {
        const ids = vm.selection.saleIds()
        if (ids.length > 0 && screen.saleListOffered)
            EntryPoints.handler("showSaleExport")(screen, ids)
    }
    function locate() {
        if (!screen.locationEditorOffered)
            return
        const show = EntryPoints.handler("showLocationEditor")
        show(screen, {title: vm.selection.locateTitle, withPosition: false}, result => {
            // Nothing chosen (cancelled): nothing changes, the selection included.
            if (result)
                vm.selection.locate(result.compartmentId === undefined ? null : result.compartmentId)
        })
    }
    function clearSearchField() {
        vm.filter.clearSearch()
        searchField.text = ""
        searchField.forceActiveFocus()
    }

    CollectionScreenModel {
        id: vm
        app: App
        routeView: screen.routeArgs ? screen.routeArgs.view : undefined
        availableWidth: list.width
        onOpenAlbum: editionId => screen.go("/collection/album/" + editionId)
    }
    Connections {
        target: vm.filter
        function onSearchCleared() { searchField.text = "" }
    }
    Connections {
        target: vm.selection
        function onLocated(message: string, undo: LocationUndo) {
            Messages.show(screen, {text: message, key: "locate-done", durationMs: 10000,
                                   actionLabel: undo ? L10n.commonUndo : ""},
                          undo ? () => undo.run() : undefined)
        }
    }

    ScreenKeys {
        selectAll: vm.selection.canSelectShown ? function() { vm.selection.selectShown() } : null
        escape: vm.selection.selecting ? function() { vm.selection.end() } : null
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: screen.pagePadding
        anchors.rightMargin: screen.pagePadding
        anchors.topMargin: 8
        spacing: 8

        // Normal header.
        RowLayout {
            visible: !vm.selection.selecting
            spacing: 4
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            ToolButton {
                objectName: "collection-back"
                visible: vm.drilled
                Accessible.name: L10n.collectionBack
                ToolTip.visible: hovered
                ToolTip.text: L10n.collectionBack
                contentItem: Icon { name: "arrow_back"; size: 22; color: Theme.colors.onSurface }
                onClicked: vm.endDrillDown()
            }
            Label {
                objectName: "collection-title"
                text: vm.title
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "collection-layout"
                readonly property string tip: vm.grid ? L10n.collectionShowList : L10n.collectionShowGrid
                Accessible.name: tip
                ToolTip.visible: hovered
                ToolTip.text: tip
                contentItem: Icon { name: vm.grid ? "view_list" : "grid_view"; size: 22; color: Theme.colors.onSurfaceVariant }
                onClicked: vm.grid = !vm.grid
            }
            // Shown through its width rather than `visible`: the sale list's entry point usually
            // arrives while the screen is still hidden, and the row misses a visibility change made
            // then, which left the button lying on the title.
            ToolButton {
                objectName: "collection-sell"
                enabled: screen.saleListOffered
                opacity: enabled ? 1 : 0
                focusPolicy: enabled ? Qt.StrongFocus : Qt.NoFocus
                Layout.preferredWidth: enabled ? implicitWidth : 0
                Layout.maximumWidth: enabled ? implicitWidth : 0
                Accessible.name: L10n.collectionSaleListTooltip
                ToolTip.visible: hovered
                ToolTip.text: L10n.collectionSaleListTooltip
                contentItem: Icon { name: "sell"; size: 22; color: Theme.colors.onSurfaceVariant }
                onClicked: screen.sell()
            }
            SortMenu {
                sort: vm.filter.sort
                descending: vm.filter.descending
                onChosen: (sort, descending) => vm.filter.chooseSort(sort, descending)
            }
            ToolButton {
                objectName: "collection-add"
                Accessible.name: L10n.collectionAddManually
                ToolTip.visible: hovered
                ToolTip.text: L10n.collectionAddManually
                contentItem: Icon { name: "add"; size: 24; color: Theme.colors.onSurfaceVariant }
                onClicked: screen.push("/add")
            }
        }

        // Selection header.
        RowLayout {
            visible: vm.selection.selecting
            spacing: 8
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            ToolButton {
                objectName: "selection-cancel"
                Accessible.name: L10n.collectionEndSelection
                ToolTip.visible: hovered
                ToolTip.text: L10n.collectionEndSelection
                contentItem: Icon { name: "close"; size: 22; color: Theme.colors.onSurface }
                onClicked: vm.selection.end()
            }
            Label {
                objectName: "selection-count"
                text: L10n.msg.collectionSelectedCount(vm.selection.count)
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "selection-locate"
                visible: screen.locationEditorOffered
                kind: "tonal"
                iconName: "shelves"
                text: L10n.collectionAssignLocation
                enabled: vm.selection.count > 0
                onClicked: screen.locate()
            }
            ActionButton {
                objectName: "selection-sell"
                visible: screen.saleListOffered
                iconName: "sell"
                text: screen.width >= 500 ? L10n.collectionSaleList : ""
                enabled: vm.selection.count > 0
                ToolTip.visible: hovered && text === ""
                ToolTip.text: L10n.collectionSaleList
                Accessible.name: L10n.collectionSaleList
                onClicked: screen.sell()
            }
        }

        // Overview figures, with the slot of the bulk-refresh banner under them.
        ColumnLayout {
            visible: vm.desktop && !vm.drilled && !vm.selection.selecting
            spacing: 4
            Layout.fillWidth: true
            CollectionOverview {
                model: vm.overview
                Layout.fillWidth: true
                onShelves: screen.go("/shelves")
            }
            BulkRefreshBanner {
                Layout.fillWidth: true
                onClicked: screen.go("/settings")
            }
        }

        ViewChips {
            visible: !vm.drilled
            current: vm.filter.view
            Layout.fillWidth: true
            onChosen: name => vm.filter.chooseView(name)
        }

        GenreFilter {
            visible: !vm.drilled
            filter: vm.filter
            Layout.fillWidth: true
        }

        // Search row.
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            SearchHotkeyTarget {
                Layout.fillWidth: true
                Layout.maximumWidth: 640
                Layout.preferredHeight: searchField.implicitHeight
                TextField {
                    id: searchField
                    objectName: "collection-search"
                    anchors.fill: parent
                    placeholderText: L10n.searchCollectionHint
                    leftPadding: 40
                    rightPadding: clearButton.visible ? 44 : 12
                    onTextChanged: vm.filter.searchText = text
                    Icon {
                        name: "search"
                        size: 20
                        color: Theme.colors.onSurfaceVariant
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ToolButton {
                        id: clearButton
                        objectName: "collection-search-clear"
                        visible: searchField.text !== ""
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        Accessible.name: L10n.commonClearSearch
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.commonClearSearch
                        contentItem: Icon { name: "close"; size: 18; color: Theme.colors.onSurfaceVariant }
                        onClicked: screen.clearSearchField()
                    }
                }
            }
            Item { Layout.fillWidth: true; visible: column.width > 640 + selectButton.width + 12 }
            ActionButton {
                id: selectButton
                objectName: vm.selection.button === "select" ? "collection-select" : "collection-select-all"
                kind: "text"
                iconName: vm.selection.button === "select" ? "check_circle_outline"
                        : vm.selection.button === "none" ? "remove_done" : "done_all"
                text: vm.selection.button === "select" ? L10n.collectionSelect
                    : vm.selection.button === "none" ? L10n.collectionSelectNone : L10n.collectionSelectAll
                enabled: vm.selection.button === "select" || !vm.resultEmpty
                onClicked: vm.selection.pressButton()
            }
        }

        // The divider shows once the list scrolls away from its top.
        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: -screen.pagePadding
            Layout.rightMargin: -screen.pagePadding
            implicitHeight: 1
            color: Theme.colors.outlineVariant
            opacity: list.contentY - list.originY > 0 ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 150 } }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list
                objectName: "collection-scroll"
                anchors.fill: parent
                visible: vm.contentState === "list"
                clip: true
                model: vm.rows
                boundsBehavior: Flickable.StopAtBounds
                cacheBuffer: 400
                // Room below the last row; a footer component cannot be made from a bound file.
                bottomMargin: 32
                ScrollBar.vertical: ScrollBar {}
                delegate: CollectionRow {
                    width: list.width
                    screenModel: vm
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: vm.contentState === "loading"
                running: visible
            }

            EmptyState {
                objectName: vm.contentState === "searchEmpty" ? "collection-search-empty" : "collection-empty"
                anchors.centerIn: parent
                visible: vm.contentState !== "list" && vm.contentState !== "loading"
                icon: vm.contentState === "error" ? "error_outline"
                    : vm.contentState === "searchEmpty" ? "search_off" : "library_music"
                title: vm.contentState === "error" ? L10n.commonError
                     : vm.contentState === "searchEmpty" ? L10n.searchNothingFound
                     : vm.contentState === "noEntries" ? L10n.collectionNoEntries : L10n.collectionEmptyTitle
                message: vm.contentState === "error" ? vm.errorText
                       : vm.contentState === "searchEmpty" ? L10n.msg.collectionSearchNoMatch(vm.filter.appliedSearch)
                       : vm.contentState === "emptyCollection" ? L10n.collectionEmptyMessage : ""
                actionIcon: vm.contentState === "emptyCollection" ? "photo_camera" : ""
                actionLabel: vm.contentState === "emptyCollection" ? L10n.collectionScan : ""
                onAction: screen.push("/scan")
            }
        }
    }
}
