pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Controls.Material
import Quorvale

// The bottom bar of narrow windows: four section tabs around the round scan button.
Rectangle {
    id: bar

    property Router router
    property bool desktop: true
    property bool storeModeOffered: false
    readonly property int currentBranch: router ? router.currentBranch : 0
    signal branchSelected(int index)

    color: Theme.colors.surface

    // Tabs left to right; "scan" marks the place of the scan button. A tab's icon is filled while
    // it is selected (`selectedIcon`), outlined otherwise, where the icon font has both.
    readonly property var collectionTab: ({branch: 1, name: "collection", icon: "library_music", selectedIcon: "library_music",
                                           label: L10n.navCollection, short: ""})
    readonly property var shelvesTab: ({branch: 2, name: "shelves", icon: "view_week", selectedIcon: "view_week",
                                        label: L10n.navShelves, short: L10n.navShelvesShort})
    readonly property var wishlistTab: ({branch: 3, name: "wishlist", icon: "favorite_border", selectedIcon: "favorite",
                                         label: L10n.navWishlist, short: L10n.navWishlistShort})
    readonly property var tabs: desktop
        ? [collectionTab, shelvesTab, {scan: true}, wishlistTab,
           {branch: 4, name: "settings", icon: "settings", selectedIcon: "settings", label: L10n.navSettings, short: ""}]
        : [{branch: 0, name: "home", icon: "home", selectedIcon: "home", label: L10n.navHome, short: ""},
           collectionTab, {scan: true}, shelvesTab, wishlistTab]

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.colors.outlineVariant
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: bar.tabs
            delegate: Item {
                id: slot
                required property var modelData
                readonly property bool selected: !modelData.scan && bar.currentBranch === modelData.branch
                readonly property color tint: selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                Layout.fillWidth: true
                Layout.fillHeight: true

                RoundButton {
                    id: scanButton
                    objectName: slot.modelData.scan ? "nav-scan" : ""
                    visible: slot.modelData.scan === true
                    anchors.centerIn: parent
                    width: 56; height: 56
                    Accessible.name: L10n.navScan
                    Material.background: Theme.colors.primary
                    Material.elevation: 4
                    contentItem: Icon { name: "photo_camera"; size: 26; color: Theme.colors.onPrimary }
                    onClicked: bar.router.push("/scan")
                    onPressAndHold: if (bar.storeModeOffered) bar.router.push("/store")
                    TourAnchor { anchors.fill: parent; name: parent.visible ? "scan" : "" }
                    FocusRing { inset: -3; radius: height / 2 }
                }

                AbstractButton {
                    objectName: slot.modelData.scan ? "" : "tab-" + slot.modelData.name
                    visible: !slot.modelData.scan
                    anchors.fill: parent
                    Accessible.name: slot.modelData.label || ""
                    onClicked: bar.branchSelected(slot.modelData.branch)
                    contentItem: ColumnLayout {
                        spacing: 2
                        Icon {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 8
                            name: (slot.selected ? slot.modelData.selectedIcon : slot.modelData.icon) || ""
                            color: slot.tint
                        }
                        AdaptiveLabel {
                            Layout.fillWidth: true
                            Layout.leftMargin: 4
                            Layout.rightMargin: 4
                            horizontalAlignment: Text.AlignHCenter
                            forms: AdaptiveLabelForms.pair(slot.modelData.label || "", slot.modelData.short || "")
                            font.pixelSize: 12
                            font.weight: slot.selected ? Font.DemiBold : Font.Normal
                            color: slot.tint
                        }
                        Item { Layout.fillHeight: true }
                    }
                    TourAnchor { anchors.fill: parent; name: parent.visible ? (slot.modelData.name || "") : "" }
                    FocusRing { inset: 4 }
                }
            }
        }
    }
}
