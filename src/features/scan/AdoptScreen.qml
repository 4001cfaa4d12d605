pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The last step of a single-record scan: the chosen release with its medium and format, whether
// it is owned or wished for, its market value, and Save with the copy's details (scan mode) or
// Buy at the typed store price (store mode). Both modes can put it on the wishlist instead.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property bool ownTopBar: true
    readonly property adoptRelease release: vm.release

    objectName: "adopt-screen"

    function editAll() {
        const args = vm.editAllArgs()
        if (args && router)
            router.push("/add", args)
    }

    // Saved: leave every scan page for the saved edition's album page.
    function leaveFor(editionId) {
        if (!router)
            return
        while (router.canPop)
            router.pop()
        router.go("/collection/album/" + editionId)
    }

    // Bought: back to the store capture page for the next record.
    function backToStore() {
        if (!router)
            return
        for (let i = 0; i < 3 && router.canPop && router.location !== "/store"; ++i)
            router.pop()
    }

    AdoptModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
        onSaved: editionId => screen.leaveFor(editionId)
        onBought: screen.backToStore()
    }

    ScreenKeys {
        save: vm.saveKeyActive ? function() { vm.saveKey() } : null
    }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "adopt-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                objectName: "adopt-heading"
                Layout.fillWidth: true
                visible: vm.hasRelease
                text: vm.storeMode ? L10n.adoptTitleStore : L10n.adoptTitle
                elide: Text.ElideRight
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
            }
            Item { Layout.fillWidth: true; visible: !vm.hasRelease }
            ActionButton {
                objectName: vm.storeMode ? "adopt-buy" : "adopt-save"
                visible: vm.hasRelease
                enabled: !vm.busy
                kind: "filled"
                iconName: vm.storeMode ? "shopping_bag" : ""
                text: vm.storeMode ? L10n.adoptBuy : L10n.commonSave
                onClicked: vm.storeMode ? vm.buy() : vm.save()
                FocusRing {}
            }
        }
    }

    EmptyState {
        objectName: "adopt-empty"
        visible: !vm.hasRelease
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        icon: "album"
        title: L10n.adoptNoSelection
    }

    Flickable {
        id: list
        objectName: "adopt-list"
        visible: vm.hasRelease
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: list }

        ColumnLayout {
            id: column
            x: (list.width - width) / 2
            y: 16
            width: Math.min(720, list.width - 2 * LayoutX.pagePadding)
            spacing: 14

            AdoptHeader {
                Layout.fillWidth: true
                release: screen.release
                onListen: Listen.showListenSheet(screen, vm.listenQuery)
            }

            AdoptNotice {
                objectName: "adopt-existing"
                visible: vm.existingText !== ""
                icon: "library_add_check"
                tint: "#2E9E5B"
                title: L10n.adoptExistingTitle
                text: vm.existingText
            }

            AdoptNotice {
                objectName: "adopt-on-wishlist"
                visible: vm.onWishlist
                icon: "favorite"
                tint: Theme.colors.primary
                title: L10n.adoptOnWishlist
            }

            MarketPriceCard {
                objectName: "adopt-market"
                visible: vm.market !== null && vm.market !== undefined
                Layout.fillWidth: true
                content: vm.market || ({})
                onRefresh: vm.refreshMarket()
            }

            ColumnLayout {
                visible: vm.storeMode
                Layout.fillWidth: true
                spacing: 4
                Label {
                    text: L10n.adoptShopPrice
                    font: Theme.type.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
                TextField {
                    id: priceField
                    objectName: "adopt-store-price"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 320
                    leftPadding: 40
                    rightPadding: symbol.implicitWidth + 16
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    Accessible.name: L10n.adoptShopPrice
                    text: vm.storePrice
                    onTextEdited: vm.storePrice = text
                    Icon {
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        name: "storefront"
                        size: 20
                        color: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        id: symbol
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: vm.currencySymbol
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                Label {
                    objectName: "adopt-price-compare"
                    visible: vm.comparison !== null && vm.comparison !== undefined
                    Layout.fillWidth: true
                    text: vm.comparison ? vm.comparison.text : ""
                    font.weight: Font.DemiBold
                    color: vm.comparison && vm.comparison.favourable ? "#2E9E5B" : Theme.colors.error
                    wrapMode: Text.Wrap
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 12
                // As high as the labelled format choice beside it, the selector centred on its box.
                Item {
                    width: Math.min(280, column.width)
                    height: formatChoice.implicitHeight
                    SegmentedButton {
                        objectName: "adopt-media"
                        width: parent.width
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: (formatBox.height - height) / 2
                        checkMark: false
                        options: [{value: "vinyl", label: L10n.mediaVinyl, icon: "album"},
                                  {value: "cd", label: L10n.mediaCd, icon: "adjust"}]
                        current: vm.medium
                        onChosen: value => vm.chooseMedium(value)
                    }
                }
                ColumnLayout {
                    id: formatChoice
                    width: Math.min(260, column.width)
                    spacing: 2
                    Label {
                        text: L10n.adoptFormat
                        font: Theme.type.bodySmall
                        color: Theme.colors.onSurfaceVariant
                    }
                    ComboBox {
                        id: formatBox
                        objectName: "adopt-format-" + vm.medium
                        Layout.fillWidth: true
                        model: vm.formatChoices
                        textRole: "label"
                        valueRole: "value"
                        currentIndex: vm.formatIndex
                        Accessible.name: L10n.adoptFormat
                        onActivated: index => vm.chooseFormat(formatBox.valueAt(index))
                    }
                }
            }

            ActionButton {
                objectName: "adopt-edit-all"
                kind: "text"
                iconName: "edit"
                text: L10n.adoptEditAll
                onClicked: screen.editAll()
                FocusRing {}
            }

            Repeater {
                model: screen.release.hasTracks ? 1 : 0
                delegate: PlayableTracklist {
                    Layout.fillWidth: true
                    query: vm.listenQuery
                    tracks: vm.tracks
                }
            }

            Label {
                visible: !vm.storeMode
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.adoptMyCopy
                font: Theme.type.titleMedium
                color: Theme.colors.primary
                elide: Text.ElideRight
            }
            Repeater {
                model: vm.hasRelease && !vm.storeMode ? 1 : 0
                delegate: CopyFields {
                    Layout.fillWidth: true
                    draft: vm.copyDraft
                    onEdited: result => vm.setCopyDraft(result)
                }
            }

            ActionButton {
                objectName: "adopt-wishlist"
                kind: "outlined"
                iconName: "favorite_border"
                text: vm.storeMode ? L10n.adoptWishlistInsteadStore : L10n.adoptWishlistInstead
                Layout.fillWidth: true
                onClicked: vm.addToWishlist()
                FocusRing {}
            }

            Label {
                objectName: "adopt-error"
                visible: vm.errorText !== ""
                Layout.fillWidth: true
                text: vm.errorText
                color: Theme.colors.error
                wrapMode: Text.Wrap
            }
        }
    }

    BusyOverlay {
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: vm.busy
        step: vm.step
    }
}
