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

    color: Theme.colors.surfaceContainerLow

    readonly property var words: ({ctrl: L10n.keyCtrl, alt: L10n.keyAlt, shift: L10n.keyShift})
    function firstKey(command) {
        const caps = KeyCommands.captions(command, keyFamily, desktop, words)
        return caps.length > 0 ? caps[0] : ""
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 2

        RowLayout {
            objectName: "sidebar-brand"
            Layout.bottomMargin: 16
            Layout.topMargin: 6
            Layout.leftMargin: 6
            spacing: 10
            Rectangle {
                width: 30; height: 30; radius: 15
                color: Theme.colors.primary
                Label {
                    anchors.centerIn: parent
                    text: "\u25C9"
                    color: "white"
                    font.pixelSize: 18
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
            objectName: "sidebar-home"
            visible: !sidebar.desktop
            glyph: "\u2302"
            label: L10n.navHome
            selected: sidebar.currentBranch === 0
            onClicked: sidebar.branchSelected(0)
        }
        NavEntry {
            objectName: "sidebar-collection"
            glyph: "\u25A4"
            label: L10n.navCollection
            tourAnchor: "collection"
            selected: sidebar.currentBranch === 1 && !sidebar.path.startsWith("/collection/search")
            onClicked: sidebar.branchSelected(1)
        }
        NavEntry {
            objectName: "sidebar-search"
            visible: !sidebar.desktop
            glyph: "\u2315"
            label: L10n.navSearch
            shortcut: sidebar.firstKey("find")
            tourAnchor: visible ? "search" : ""
            selected: sidebar.path.startsWith("/collection/search")
            onClicked: sidebar.router.go("/collection/search")
        }
        NavEntry {
            objectName: "sidebar-shelves"
            glyph: "\u2261"
            label: L10n.navShelves
            tourAnchor: "shelves"
            selected: sidebar.currentBranch === 2
            onClicked: sidebar.branchSelected(2)
        }
        NavEntry {
            objectName: "sidebar-wishlist"
            glyph: "\u2661"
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
            objectName: "sidebar-scan"
            glyph: "\u25A3"
            label: L10n.navScan
            shortcut: sidebar.firstKey("scan")
            tourAnchor: "scan"
            onClicked: sidebar.router.push("/scan")
        }
        NavEntry {
            objectName: "sidebar-store"
            visible: sidebar.storeModeOffered
            glyph: "\u2616"
            label: L10n.navStoreMode
            shortcut: sidebar.firstKey("storeMode")
            tourAnchor: visible ? "store" : ""
            onClicked: sidebar.router.push("/store")
        }
        NavEntry {
            objectName: "sidebar-add"
            glyph: "+"
            label: L10n.navAddManually
            shortcut: sidebar.firstKey("newRecord")
            onClicked: sidebar.router.push("/add")
        }

        Item { Layout.fillHeight: true }

        // The sync tile shows nothing while sync is off; this build has no sync yet.
        SyncStatusChip {
            objectName: "sidebar-sync"
            Layout.fillWidth: true
            phase: "disabled"
            visible: phase !== "disabled"
            onTapped: sidebar.router.go("/settings/sync")
        }

        NavEntry {
            objectName: "sidebar-settings"
            glyph: "\u2699"
            label: L10n.navSettings
            tourAnchor: "settings"
            selected: sidebar.currentBranch === 4
            onClicked: sidebar.branchSelected(4)
        }
    }
}
