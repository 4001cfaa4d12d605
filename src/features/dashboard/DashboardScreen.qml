pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The home page: title, search launcher, quick actions, the collection's counters and the
// editions added last; every counter and action leads to the screen of its subject. Wide windows
// show the recent editions as a cover grid of whole rows, narrow ones as a row to swipe.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    // The sync controller's phase once device sync exists; until then sync counts as switched off.
    property string syncPhase: "disabled"

    readonly property alias model: vm
    readonly property bool wide: LayoutX.isWide
    readonly property real windowWidth: LayoutX.width
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "dashboard-screen"

    function go(location) {
        if (router)
            router.go(location)
    }
    function push(location) {
        if (router)
            router.push(location)
    }

    DashboardModel {
        id: vm
        app: App
        windowWidth: screen.windowWidth
        gridWidth: column.width
    }

    Flickable {
        id: page
        objectName: "dashboard-scroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        // Scrolls (and springs back) also when everything fits.
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            x: screen.pagePadding
            width: page.width - 2 * screen.pagePadding
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Label {
                    objectName: "dashboard-title"
                    text: screen.wide ? L10n.dashboardTitle : L10n.appTitle
                    font.pixelSize: 30
                    font.weight: Theme.headingWeight
                    color: Theme.colors.onSurface
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 16
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "dashboard-settings"
                    visible: !screen.wide
                    Accessible.name: L10n.dashboardSettings
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.dashboardSettings
                    contentItem: Icon { name: "settings"; size: 24; color: Theme.colors.onSurfaceVariant }
                    onClicked: screen.go("/settings")
                    TourAnchor { anchors.fill: parent; name: parent.visible ? "settings" : "" }
                }
            }
            SyncStatusChip {
                objectName: "dashboard-sync"
                visible: !screen.wide && screen.syncPhase !== "disabled"
                phase: screen.syncPhase
                onTapped: screen.go("/settings/sync")
            }

            SearchLauncher {
                objectName: "dashboard-search"
                Layout.fillWidth: true
                onClicked: screen.go("/collection/search")
            }

            // Quick actions: equally wide tiles, the store mode only where it is offered.
            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Repeater {
                    model: [
                        {key: "action-scan", icon: "photo_camera", title: L10n.dashboardScanTitle,
                         subtitle: L10n.dashboardScanSubtitle, route: "/scan", fill: Theme.colors.primary, shown: true},
                        {key: "action-store", icon: "storefront", title: L10n.dashboardStoreTitle,
                         subtitle: L10n.dashboardStoreSubtitle, route: "/store", fill: "#3D3D45", shown: vm.storeModeAvailable}
                    ]
                    delegate: ItemDelegate {
                        id: action
                        required property var modelData
                        objectName: modelData.key
                        visible: modelData.shown
                        padding: 16
                        focusPolicy: Qt.StrongFocus
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        onClicked: screen.push(modelData.route)
                        background: Rectangle {
                            radius: Theme.radius
                            color: action.modelData.fill
                            opacity: action.down ? 0.85 : 1
                            border.width: action.visualFocus ? 2 : 0
                            border.color: Theme.colors.onSurface
                        }
                        contentItem: RowLayout {
                            spacing: 14
                            Icon { name: action.modelData.icon; size: 28; color: "white" }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                Label {
                                    text: action.modelData.title
                                    font: Theme.type.titleMedium
                                    color: "white"
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                                Label {
                                    text: action.modelData.subtitle
                                    font: Theme.type.bodySmall
                                    color: Qt.rgba(1, 1, 1, 0.7)
                                    elide: Text.ElideRight
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }

            BulkRefreshBanner {
                Layout.fillWidth: true
                onClicked: screen.go("/settings")
            }

            SectionHeader { title: L10n.dashboardStatsHeader; Layout.fillWidth: true; Layout.bottomMargin: 0 }

            GridLayout {
                objectName: "dashboard-counters"
                columns: vm.counterColumns
                rowSpacing: 10
                columnSpacing: 10
                Layout.fillWidth: true
                Repeater {
                    model: [
                        {key: "stat-vinyl", counter: "vinyl", label: L10n.dashboardStatVinyl, icon: "album", route: "/collection?view=vinyl"},
                        {key: "stat-cd", counter: "cd", label: L10n.dashboardStatCds, icon: "adjust", route: "/collection?view=cd"},
                        {key: "stat-releases", counter: "editions", label: L10n.dashboardStatReleases, icon: "library_music", route: "/collection"},
                        {key: "stat-copies", counter: "copies", label: L10n.dashboardStatCopies, icon: "inventory_2", route: "/collection"},
                        {key: "stat-shelves", counter: "shelves", label: L10n.dashboardStatShelves, icon: "view_week", route: "/shelves"},
                        {key: "stat-unlocated", counter: "unlocated", label: L10n.dashboardStatUnlocated, icon: "help_outline", route: "/collection?view=unlocated"}
                    ]
                    delegate: StatTile {
                        required property var modelData
                        objectName: modelData.key
                        label: modelData.label
                        iconName: modelData.icon
                        value: vm.counters[modelData.counter] || 0
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: 64 + 48 * Theme.type.scale
                        onClicked: screen.go(modelData.route)
                    }
                }
            }

            SectionHeader {
                title: L10n.dashboardRecentHeader
                Layout.fillWidth: true
                Layout.bottomMargin: 0
                ActionButton {
                    objectName: "dashboard-see-all"
                    kind: "text"
                    text: L10n.dashboardSeeAll
                    onClicked: screen.go("/collection?view=recent")
                }
            }

            // Wide: a cover grid of whole rows.
            Flow {
                objectName: "recent-grid"
                visible: screen.wide && vm.recentState === "list"
                spacing: vm.columnStride - vm.tileWidth
                Layout.fillWidth: true
                Repeater {
                    model: screen.wide ? vm.recentInGrid : null
                    delegate: Item {
                        id: cell
                        required property string editionId
                        required property var tile
                        width: vm.tileWidth
                        // The Flow's one spacing is the column gap; the cell adds the rest of the row gap.
                        height: vm.rowStride - (vm.columnStride - vm.tileWidth)
                        CollectionGridTile {
                            width: vm.tileWidth
                            height: vm.tileHeight
                            item: cell.tile
                            onTapped: screen.go("/collection/album/" + cell.editionId)
                        }
                    }
                }
            }

            // Narrow: a row to swipe.
            ListView {
                objectName: "recent-row"
                visible: !screen.wide && vm.recentState === "list"
                orientation: ListView.Horizontal
                spacing: 14
                clip: true
                implicitHeight: 214
                Layout.fillWidth: true
                Layout.leftMargin: -screen.pagePadding
                Layout.rightMargin: -screen.pagePadding
                header: Item { width: screen.pagePadding; height: 1 }
                footer: Item { width: screen.pagePadding; height: 1 }
                model: screen.wide ? null : vm.recent
                delegate: RecentTile {
                    onTapped: editionId => screen.go("/collection/album/" + editionId)
                }
            }

            BusyIndicator {
                visible: vm.recentState === "loading"
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            EmptyState {
                objectName: "dashboard-empty"
                visible: vm.recentState === "empty" || vm.recentState === "error"
                icon: vm.recentState === "error" ? "error_outline" : "album"
                title: vm.recentState === "error" ? L10n.commonError : L10n.dashboardEmptyTitle
                message: vm.recentState === "error" ? vm.errorText : L10n.dashboardEmptyMessage
                actionIcon: vm.recentState === "empty" ? "photo_camera" : ""
                actionLabel: vm.recentState === "empty" ? L10n.dashboardAddFirst : ""
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                onAction: screen.push("/scan")
            }
        }
    }
}
