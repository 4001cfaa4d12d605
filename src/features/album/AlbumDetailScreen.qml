pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The page of one edition: covers and facts, copies and market value, tracks, details and images,
// in two columns from a window 900 wide. Image files dropped anywhere on it are added.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property bool wide: LayoutX.width >= 900
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "album-screen"

    function go(location) {
        if (router)
            router.go(location)
    }

    AlbumDetailModel {
        id: vm
        app: App
        editionId: screen.routeArgs && screen.routeArgs.id ? screen.routeArgs.id : ""
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
    }

    // Adding an edition that no catalogue knows to MusicBrainz.
    ContributeModel {
        id: contribution
        app: App
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
    }
    RelinkModel {
        id: links
        app: App
        editionId: vm.editionId
    }

    AppBar {
        id: topBar
        objectName: "album-app-bar"
        width: parent.width
        scrolledUnder: list.visible && list.contentY > 0
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                objectName: "album-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "album-edit"
                visible: vm.state === "ready"
                Accessible.name: L10n.commonEdit
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonEdit
                contentItem: Icon { name: "edit"; color: Theme.colors.onSurfaceVariant }
                onClicked: screen.go("/collection/album/" + vm.editionId + "/edit")
                FocusRing {}
            }
            ToolButton {
                id: menuButton
                objectName: "album-menu"
                visible: vm.state === "ready"
                Accessible.name: L10n.commonMoreActions
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonMoreActions
                contentItem: Icon { name: "more_vert"; color: Theme.colors.onSurfaceVariant }
                onClicked: pageMenu.popup(menuButton, menuButton.width - pageMenu.width, menuButton.height)
                FocusRing {}
            }
        }
    }

    FittingMenu {
        id: pageMenu
        objectName: "album-page-menu"
        MenuItem {
            objectName: "album-add-image"
            text: L10n.albumMenuAddImage
            onTriggered: vm.images.pickImages()
        }
        MenuItem {
            objectName: "album-take-photo"
            visible: vm.cameraAvailable
            height: visible ? implicitHeight : 0
            text: L10n.albumMenuTakePhoto
            onTriggered: vm.images.takePhoto()
        }
        MenuItem {
            objectName: "album-refresh"
            visible: vm.canRefresh
            height: visible ? implicitHeight : 0
            text: L10n.albumMenuRefresh
            onTriggered: vm.refresh()
        }
        MenuItem {
            objectName: "album-contribute"
            visible: vm.state === "ready" && !links.linked
            height: visible ? implicitHeight : 0
            text: L10n.albumMenuContribute
            onTriggered: contribution.contribute(vm.editionId)
        }
        MenuItem {
            objectName: "album-compilation"
            checkable: true
            checked: vm.compilationChecked
            text: L10n.albumMenuCompilation
            onTriggered: vm.toggleCompilation()
        }
    }

    Item {
        id: body
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "album-loading"
            visible: vm.state === "loading"
            running: visible
            anchors.centerIn: parent
        }
        EmptyState {
            objectName: "album-error"
            visible: vm.state === "error"
            anchors.centerIn: parent
            icon: "error_outline"
            title: L10n.commonError
            message: vm.errorText
        }
        EmptyState {
            objectName: "album-missing"
            visible: vm.state === "missing"
            anchors.centerIn: parent
            icon: "album"
            title: L10n.albumNotFound
        }

        Flickable {
            id: list
            objectName: "album-list"
            visible: vm.state === "ready"
            anchors.fill: parent
            contentHeight: page.implicitHeight + 40
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: page
                x: screen.pagePadding
                width: list.width - 2 * screen.pagePadding
                spacing: 0

                AlbumHeader {
                    objectName: "album-header"
                    Layout.fillWidth: true
                    wide: screen.wide
                    content: vm.header
                    images: vm.images
                    sortLine: vm.sortLine
                    heroTag: "cover-" + vm.editionId
                }

                GridLayout {
                    objectName: screen.wide ? "album-two-columns" : "album-one-column"
                    Layout.fillWidth: true
                    columns: screen.wide ? 2 : 1
                    columnSpacing: 32
                    rowSpacing: 0

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 0
                        AlbumCopiesSection {
                            Layout.fillWidth: true
                            copies: vm.copies
                            onGo: location => screen.go(location)
                        }
                        MarketPriceCard {
                            objectName: "album-market"
                            Layout.fillWidth: true
                            Layout.topMargin: 16
                            content: vm.market.content
                            onRefresh: vm.market.refresh()
                        }
                        AlbumInfoSection {
                            visible: screen.wide
                            Layout.fillWidth: true
                            vm: vm
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        spacing: 0
                        AlbumTracksSection {
                            Layout.fillWidth: true
                            vm: vm
                        }
                        AlbumInfoSection {
                            visible: !screen.wide
                            Layout.fillWidth: true
                            vm: vm
                        }
                        AlbumImagesSection {
                            Layout.fillWidth: true
                            images: vm.images
                            cameraAvailable: vm.cameraAvailable
                        }
                    }
                }
            }
        }

        // Pictures dragged in from the desktop: a tint and a line while they hover, added on a drop.
        DropArea {
            id: dropZone
            objectName: "album-drop-zone"
            anchors.fill: parent
            enabled: vm.state === "ready"
            onDropped: drop => {
                if (drop.hasUrls) {
                    vm.images.dropUrls(drop.urls)
                    drop.accept(Qt.CopyAction)
                }
            }
        }
        Rectangle {
            objectName: "album-drop-overlay"
            anchors.fill: parent
            visible: dropZone.containsDrag
            color: Qt.rgba(Theme.colors.primary.r, Theme.colors.primary.g, Theme.colors.primary.b, 0.12)
            // On a backing of its own, so the line reads over the page beneath the tint.
            Rectangle {
                anchors.centerIn: parent
                width: dropLabel.implicitWidth + 48
                height: dropLabel.implicitHeight + 24
                radius: height / 2
                color: Theme.colors.surface
                border.color: Theme.colors.primary
                border.width: 2
                Label {
                    id: dropLabel
                    anchors.centerIn: parent
                    text: L10n.albumDropImagesHere
                    font.pixelSize: 28
                    font.bold: true
                    color: Theme.colors.primary
                }
            }
        }
    }
}
