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

    // Tabs left to right; "scan" marks the place of the scan button.
    readonly property var tabs: desktop
        ? [{branch: 1, name: "collection", icon: "\u25A4", label: L10n.navCollection, short: ""},
           {branch: 2, name: "shelves", icon: "\u2261", label: L10n.navShelves, short: L10n.navShelvesShort},
           {scan: true},
           {branch: 3, name: "wishlist", icon: "\u2661", label: L10n.navWishlist, short: L10n.navWishlistShort},
           {branch: 4, name: "settings", icon: "\u2699", label: L10n.navSettings, short: ""}]
        : [{branch: 0, name: "home", icon: "\u2302", label: L10n.navHome, short: ""},
           {branch: 1, name: "collection", icon: "\u25A4", label: L10n.navCollection, short: ""},
           {scan: true},
           {branch: 2, name: "shelves", icon: "\u2261", label: L10n.navShelves, short: L10n.navShelvesShort},
           {branch: 3, name: "wishlist", icon: "\u2661", label: L10n.navWishlist, short: L10n.navWishlistShort}]

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Theme.colors.outlineVariant
    }

    // A tab's caption; the short text stands in when the long one does not fit.
    component TabLabel: Label {
        id: tabLabel
        required property string longText
        required property string shortText
        text: (shortText !== "" && fullWidth.advanceWidth > width) ? shortText : longText
        TextMetrics {
            id: fullWidth
            font: tabLabel.font
            text: tabLabel.longText
        }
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
                Layout.fillWidth: true
                Layout.fillHeight: true

                RoundButton {
                    objectName: slot.modelData.scan ? "nav-scan" : ""
                    visible: slot.modelData.scan === true
                    anchors.centerIn: parent
                    width: 56; height: 56
                    text: "\u25A3"
                    font.pixelSize: 22
                    Accessible.name: L10n.navScan
                    Material.background: Theme.colors.primary
                    Material.foreground: Theme.colors.onPrimary
                    Material.elevation: 4
                    onClicked: bar.router.push("/scan")
                    onPressAndHold: if (bar.storeModeOffered) bar.router.push("/store")
                    TourAnchor { anchors.fill: parent; name: parent.visible ? "scan" : "" }
                }

                AbstractButton {
                    objectName: slot.modelData.scan ? "" : "tab-" + slot.modelData.name
                    visible: !slot.modelData.scan
                    anchors.fill: parent
                    onClicked: bar.branchSelected(slot.modelData.branch)
                    contentItem: Column {
                        spacing: 2
                        topPadding: 8
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: slot.modelData.icon || ""
                            font.pixelSize: 20
                            color: slot.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        }
                        TabLabel {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            longText: slot.modelData.label || ""
                            shortText: slot.modelData.short || ""
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: slot.selected ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        }
                    }
                    TourAnchor { anchors.fill: parent; name: parent.visible ? (slot.modelData.name || "") : "" }
                }
            }
        }
    }
}
