import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The start of single-record scanning ("/scan", and "/store" while shopping): a cover photo,
// dropped or chosen files, a barcode or typed text go into the scan, which ends on the result page,
// in the hand-made entry form, or here with its error.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property bool ownTopBar: true
    property bool dragHover: false

    objectName: "capture-screen"

    CaptureScreenModel {
        id: vm
        app: App
        storeMode: screen.routeArgs !== undefined && screen.routeArgs !== null && screen.routeArgs.storeMode === true
        onResultReady: if (screen.router) screen.router.push(vm.resultRoute)
        onManualEntryRequested: if (screen.router) screen.router.pushReplacement("/add", vm.manualEntryArgs())
        onBackPromptRequested: front => backPrompt.ask(front)
    }
    // Right after the page is built, not while it is: an earlier scan's photos, code, text and
    // results go; the medium stays. Coming back from the result page does not build it again.
    Component.onCompleted: Later.call(() => vm.reset())

    BackCoverPrompt {
        id: backPrompt
        onAnswered: shootBack => vm.answerBackPrompt(shootBack)
    }

    Component {
        id: scannerPage
        BarcodeScannerPage {
            id: scannerInstance
            Component.onCompleted: open()
            onCodeAccepted: code => {
                vm.submitBarcode(code)
                Later.call(() => scannerInstance.destroy())
            }
            // Gone once the signal that closes it has been handled everywhere.
            onDismissed: Later.call(() => scannerInstance.destroy())
        }
    }

    function openScanner() {
        scannerPage.createObject(screen)
    }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "capture-close"
                Accessible.name: L10n.commonClose
                ToolTip.visible: hovered
                ToolTip.text: L10n.commonClose
                contentItem: Icon { name: "close"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                objectName: "capture-heading"
                text: vm.storeMode ? L10n.captureTitleStore : L10n.captureTitle
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    // The whole page takes dropped files, also while a step runs.
    DropArea {
        objectName: "capture-drop"
        anchors.fill: parent
        onEntered: drag => { screen.dragHover = drag.hasUrls; if (!drag.hasUrls) drag.accepted = false }
        onExited: screen.dragHover = false
        onDropped: drop => {
            screen.dragHover = false
            if (!drop.hasUrls)
                return
            drop.accept(Qt.CopyAction)
            vm.dropFiles(drop.urls)
        }
    }

    Flickable {
        id: list
        objectName: "capture-list"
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
            width: Math.min(640, list.width - 2 * LayoutX.pagePadding)
            spacing: 14

            Pane {
                objectName: "store-intro"
                visible: vm.storeMode
                padding: 16
                Layout.fillWidth: true
                background: Rectangle { radius: 16; color: Theme.colors.secondaryContainer }
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Icon {
                        name: "storefront"
                        size: 28
                        color: Theme.colors.onSecondaryContainer
                        Layout.alignment: Qt.AlignTop
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true
                        Label {
                            text: L10n.captureStoreTitle
                            font.pixelSize: 16
                            font.weight: Theme.headingWeight
                            color: Theme.colors.onSecondaryContainer
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                        Label {
                            text: L10n.captureStoreIntro
                            color: Theme.colors.onSecondaryContainer
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }

            MobileAppsCard {
                visible: vm.mobileApps
                Layout.fillWidth: true
            }

            SegmentedButton {
                objectName: "capture-media"
                checkMark: false
                options: [{value: "vinyl", label: L10n.scanMediaRecord, icon: "album"},
                          {value: "cd", label: L10n.mediaCd, icon: "adjust"}]
                current: vm.media
                onChosen: value => vm.setMedia(value)
                Layout.fillWidth: true
                Layout.maximumWidth: 420
            }

            // Only one of the two photo tiles exists at a time; the key goes to that one.
            BigAction {
                objectName: vm.photoTile ? "capture-photo" : ""
                visible: vm.photoTile
                primary: true
                iconName: "photo_camera"
                title: L10n.scanShootCover
                subtitle: L10n.captureShootCoverSubtitle
                active: !vm.busy
                onClicked: vm.takePhoto()
                Layout.fillWidth: true
            }
            DropZone {
                visible: !vm.photoTile
                highlighted: screen.dragHover
                active: !vm.busy
                onClicked: vm.chooseFiles()
                Layout.fillWidth: true
            }

            RowLayout {
                objectName: "capture-tiles"
                visible: vm.barcodeTile || vm.cameraTile || vm.libraryTile
                spacing: 10
                Layout.fillWidth: true
                BigAction {
                    objectName: "capture-barcode"
                    visible: vm.barcodeTile
                    iconName: "qr_code_scanner"
                    title: L10n.captureScanBarcode
                    subtitle: L10n.captureScanBarcodeSubtitle
                    active: !vm.busy
                    onClicked: screen.openScanner()
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
                BigAction {
                    objectName: vm.cameraTile ? "capture-photo" : ""
                    visible: vm.cameraTile
                    iconName: "photo_camera"
                    title: L10n.captureScanCoverPhoto
                    subtitle: L10n.captureScanCoverPhotoSubtitle
                    active: !vm.busy
                    onClicked: vm.takePhoto()
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
                BigAction {
                    objectName: "capture-library"
                    visible: vm.libraryTile
                    iconName: "add_photo_alternate"
                    title: L10n.captureChooseImage
                    subtitle: L10n.captureLibrarySubtitle
                    active: !vm.busy
                    onClicked: vm.chooseFiles()
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                }
            }

            BigAction {
                objectName: "capture-batch"
                visible: !vm.storeMode
                iconName: "queue_music"
                title: L10n.captureBatchTitle
                subtitle: L10n.captureBatchSubtitle
                active: !vm.busy
                onClicked: if (screen.router) screen.router.pushReplacement("/batch")
                Layout.fillWidth: true
            }

            Label {
                text: L10n.captureOrType
                font.pixelSize: 16
                font.weight: Theme.headingWeight
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 6
            }
            BarcodeInput {
                autofocus: true
                onSubmitted: code => vm.submitBarcode(code)
                Layout.fillWidth: true
            }
            SearchHotkeyTarget {
                Layout.fillWidth: true
                Layout.preferredHeight: textField.implicitHeight
                TextField {
                    id: textField
                    objectName: "capture-text"
                    anchors.fill: parent
                    placeholderText: L10n.scanArtistTitleLabel
                    Accessible.name: L10n.scanArtistTitleLabel
                    leftPadding: 40
                    rightPadding: 44
                    onAccepted: vm.submitText(text)
                    Icon {
                        name: "search"
                        size: 20
                        color: Theme.colors.onSurfaceVariant
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    ToolButton {
                        objectName: "capture-text-submit"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        Accessible.name: L10n.commonSearch
                        ToolTip.visible: hovered
                        ToolTip.text: L10n.commonSearch
                        contentItem: Icon { name: "arrow_forward"; size: 20; color: Theme.colors.primary }
                        onClicked: vm.submitText(textField.text)
                    }
                }
            }

            Pane {
                objectName: "capture-error"
                visible: vm.error !== ""
                padding: 14
                Layout.fillWidth: true
                background: Rectangle { radius: 12; color: Theme.colors.errorContainer }
                Label {
                    width: parent.width
                    text: vm.error
                    color: Theme.colors.onErrorContainer
                    wrapMode: Text.Wrap
                }
            }

            ActionButton {
                objectName: "capture-manual"
                kind: "text"
                iconName: "edit"
                text: L10n.captureManual
                onClicked: vm.manualEntry()
                Layout.alignment: Qt.AlignHCenter
                FocusRing {}
            }
        }
    }

    BusyOverlay {
        visible: vm.busy
        step: vm.step
        cancellable: true
        onCancelled: vm.cancel()
    }
}
