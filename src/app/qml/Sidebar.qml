import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The sidebar of wide windows: sections, tasks with their shortcuts, the sync tile and settings.
Rectangle {
    id: sidebar

    property Router router
    property bool desktop: true
    property bool storeModeOffered: false
    property string keyFamily: "pc"
    readonly property int currentBranch: router ? router.currentBranch : 0
    readonly property string path: router ? router.path : ""
    signal branchSelected(int index)

    // Always 236 wide, in every language: a label too long for its entry is set smaller
    // instead of being cut (NavEntry), so the window's content never moves with the language.
    readonly property real margins: 12
    readonly property real preferredWidth: 236

    color: Theme.colors.surfaceContainerLow

    readonly property var words: ({ctrl: L10n.keyCtrl, alt: L10n.keyAlt, shift: L10n.keyShift})
    function firstKey(command) {
        const caps = KeyCommands.captions(command, keyFamily, desktop, words)
        return caps.length > 0 ? caps[0] : ""
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: sidebar.margins
        spacing: 2

        RowLayout {
            objectName: "sidebar-brand"
            Layout.bottomMargin: 16
            Layout.topMargin: 6
            Layout.leftMargin: 6
            spacing: 10
            Rectangle {
                width: 30; height: 30; radius: 15
                color: Theme.light.primary
                Icon {
                    anchors.centerIn: parent
                    name: "album"
                    size: 20
                    color: "white"
                }
            }
            Label {
                text: "Quorvale"
                font.bold: true
                font.pixelSize: 18
                color: Theme.colors.onSurface
            }
        }

        NavEntry {
            id: home
            objectName: "sidebar-home"
            visible: !sidebar.desktop
            iconName: "home"
            label: L10n.navHome
            selected: sidebar.currentBranch === 0
            onClicked: sidebar.branchSelected(0)
        }
        NavEntry {
            id: collection
            objectName: "sidebar-collection"
            iconName: "library_music"
            label: L10n.navCollection
            tourAnchor: "collection"
            selected: sidebar.currentBranch === 1 && !sidebar.path.startsWith("/collection/search")
            onClicked: sidebar.branchSelected(1)
        }
        NavEntry {
            id: search
            objectName: "sidebar-search"
            visible: !sidebar.desktop
            iconName: "search"
            label: L10n.navSearch
            shortcut: sidebar.firstKey("find")
            tourAnchor: visible ? "search" : ""
            selected: sidebar.path.startsWith("/collection/search")
            onClicked: sidebar.router.go("/collection/search")
        }
        NavEntry {
            id: shelves
            objectName: "sidebar-shelves"
            iconName: "view_week"
            label: L10n.navShelves
            tourAnchor: "shelves"
            selected: sidebar.currentBranch === 2
            onClicked: sidebar.branchSelected(2)
        }
        NavEntry {
            id: wishlist
            objectName: "sidebar-wishlist"
            iconName: selected ? "favorite" : "favorite_border"
            label: L10n.navWishlist
            tourAnchor: "wishlist"
            selected: sidebar.currentBranch === 3
            onClicked: sidebar.branchSelected(3)
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            height: 1
            color: Theme.colors.outlineVariant
        }

        NavEntry {
            id: scan
            objectName: "sidebar-scan"
            iconName: "photo_camera"
            label: L10n.navScan
            shortcut: sidebar.firstKey("scan")
            tourAnchor: "scan"
            onClicked: sidebar.router.push("/scan")
        }
        NavEntry {
            id: store
            objectName: "sidebar-store"
            visible: sidebar.storeModeOffered
            iconName: "storefront"
            label: L10n.navStoreMode
            shortcut: sidebar.firstKey("storeMode")
            tourAnchor: visible ? "store" : ""
            onClicked: sidebar.router.push("/store")
        }
        NavEntry {
            id: add
            objectName: "sidebar-add"
            iconName: "add_circle_outline"
            label: L10n.navAddManually
            shortcut: sidebar.firstKey("newRecord")
            onClicked: sidebar.router.push("/add")
        }

        Item { Layout.fillHeight: true }

        SyncModel {
            id: syncStatus
            app: App
        }
        // The sync tile shows nothing while sync is off.
        SyncStatusChip {
            objectName: "sidebar-sync"
            Layout.fillWidth: true
            phase: syncStatus.phase
            pending: syncStatus.pending
            stepText: syncStatus.step
            lastSuccessText: syncStatus.lastSuccessText
            visible: phase !== "disabled"
            onTapped: sidebar.router.go("/settings/sync")
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true
            NavEntry {
                id: settings
                objectName: "sidebar-settings"
                iconName: "settings"
                label: L10n.navSettings
                tourAnchor: "settings"
                selected: sidebar.currentBranch === 4
                onClicked: sidebar.branchSelected(4)
            }
            // The first of the maker's other apps, when there is one to show.
            ToolButton {
                id: ownAppButton
                readonly property bool available: OwnApps.apps.count > 0
                readonly property ownApp app: available ? OwnApps.apps.get(0) : OwnApps.apps.get(-1)
                objectName: available ? "sidebar-own-app-" + app.appId : ""
                visible: available
                implicitWidth: 40
                implicitHeight: 40
                padding: 7
                ToolTip.visible: hovered
                ToolTip.text: app.tooltip
                Accessible.name: app.name
                contentItem: OwnAppIcon { asset: ownAppButton.app.iconAsset; size: 26 }
                onClicked: {
                    ownAppDialog.app = app
                    ownAppDialog.open()
                }
                FocusRing {}
            }
        }
    }

    OwnAppDialog { id: ownAppDialog }
}
