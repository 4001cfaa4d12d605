import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The records the user wants: one tile per wish, highest priority first; a tile is swiped away to
// the left or removed from its menu, and "Bought" opens the release form prefilled with it.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "wishlist-screen"

    function bought(wishId) {
        const args = vm.boughtArgs(wishId)
        if (args && router)
            router.push("/add", args)
    }

    WishlistModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
    }

    WishlistDialog {
        id: dialog
        wishes: vm
    }

    ListView {
        id: list
        objectName: "wishlist-list"
        anchors.fill: parent
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        model: vm.state === "ready" ? vm.wishes : null
        // The list is built while the screen is being created; Qt 6.4 cannot create bound header
        // and tile components then, so they read the screen by its id.
        // qmllint disable unqualified
        header: Label {
            objectName: "wishlist-heading"
            x: screen.pagePadding
            width: list.width - 2 * screen.pagePadding
            topPadding: 16
            bottomPadding: 8
            text: L10n.wishlistScreenTitle
            elide: Text.ElideRight
            font.pixelSize: 28
            font.weight: Theme.headingWeight
            color: Theme.colors.onSurface
        }
        footer: Item { width: 1; height: 96 }
        delegate: WishTile {
            width: list.width
            sidePadding: screen.pagePadding
            onRemoved: vm.remove(wishId)
            onEdited: dialog.openFor(wishId)
            onBought: screen.bought(wishId)
        }
        // qmllint enable unqualified
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: list.headerItem ? list.headerItem.height : 60
        BusyIndicator {
            objectName: "wishlist-loading"
            visible: vm.state === "loading"
            running: visible
            anchors.centerIn: parent
        }
        EmptyState {
            objectName: "wishlist-error"
            visible: vm.state === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            icon: "error_outline"
            title: L10n.commonError
            message: vm.errorText
        }
        EmptyState {
            objectName: "wishlist-empty"
            visible: vm.state === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            icon: "favorite_border"
            title: L10n.wishlistEmptyTitle
            message: L10n.wishlistEmptyMessage
        }
    }

    ActionButton {
        objectName: "wishlist-add"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 56
        iconName: "add"
        text: L10n.wishlistAdd
        onClicked: dialog.openFor("")
        FocusRing {}
    }
}
