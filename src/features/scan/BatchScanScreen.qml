import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Route "/batch": many records in a row without a location. One item at a time is read by
// barcode, title or cover photo, then confirmed or skipped by key; the run list keeps what was
// added, each with an Undo. A USB scanner types into the barcode field, which holds the focus
// whenever the screen waits for the next item.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property alias model: vm
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "batch-screen"

    function focusChoosePanel() {
        const panel = chooseLoader.item as BatchChoosePanel
        if (panel)
            panel.forceActiveFocus()
    }

    function close() {
        if (router)
            router.pop()
    }

    BatchScanModel {
        id: vm
        app: App
        onFailed: text => Messages.showMessage(screen, text, true)
        onBackCoverAsked: path => backPrompt.ask("file://" + path)
        // Choosing acts on the keys at once; waiting for the next item gives the barcode field
        // the focus through the ready panel, which is made anew each time.
        onPhaseChanged: if (vm.phase === "choose") Later.call(screen.focusChoosePanel)
    }

    BackCoverPrompt {
        id: backPrompt
        onAnswered: shootBack => vm.answerBackCover(shootBack)
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "batch-close"
                Accessible.name: L10n.commonClose
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "close"; color: Theme.colors.onSurface }
                onClicked: screen.close()
                FocusRing {}
            }
            Label {
                Layout.fillWidth: true
                text: L10n.batchTitle
                elide: Text.ElideRight
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
            }
            ChipBase {
                objectName: "batch-count"
                visible: vm.runList.entryCount > 0
                leadingIcon: "check"
                text: vm.runList.countText
                selected: true
                focusPolicy: Qt.NoFocus
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "batch-list"
        anchors.top: topBar.bottom
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: page.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            width: Math.min(680, scroller.width - 2 * screen.pagePadding)
            x: (scroller.width - width) / 2
            spacing: 16

            Item { Layout.preferredHeight: 4 }

            SegmentedButton {
                objectName: "batch-media"
                Layout.fillWidth: true
                options: [{value: "vinyl", label: L10n.scanMediaRecord, icon: "album"},
                          {value: "cd", label: L10n.mediaCd, icon: "adjust"}]
                current: vm.media
                enabled: vm.phase === "ready"
                opacity: enabled ? 1 : 0.5
                onChosen: value => vm.setMedia(value)
            }

            Loader {
                objectName: "batch-ready-panel"
                Layout.fillWidth: true
                active: vm.phase === "ready"
                visible: active
                sourceComponent: Component {
                    // A loader cannot make a component bound to this file in Qt 6.4.
                    // qmllint disable unqualified
                    BatchReadyPanel { vm: screen.model }
                    // qmllint enable unqualified
                }
            }

            ColumnLayout {
                objectName: "batch-working"
                visible: vm.phase === "working"
                Layout.fillWidth: true
                Layout.topMargin: 24
                spacing: 12
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                }
                Label {
                    objectName: "batch-step"
                    Layout.fillWidth: true
                    text: vm.stepText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.colors.onSurfaceVariant
                }
            }

            Loader {
                id: chooseLoader
                Layout.fillWidth: true
                active: vm.phase === "choose"
                visible: active
                sourceComponent: Component {
                    // A loader cannot make a component bound to this file in Qt 6.4.
                    // qmllint disable unqualified
                    BatchChoosePanel { vm: screen.model }
                    // qmllint enable unqualified
                }
            }

            BatchRunList {
                Layout.fillWidth: true
                vm: screen.model
                onSortChosen: if (screen.router) screen.router.go("/shelves/sorting")
            }

            Item { Layout.preferredHeight: 16 }
        }
    }
    FocusScroller { flickable: scroller }

    Rectangle {
        id: bottomBar
        objectName: "batch-bottom-bar"
        visible: vm.phase === "choose"
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? bar.implicitHeight + 24 : 0
        color: Theme.colors.surfaceContainer

        RowLayout {
            id: bar
            width: page.width
            x: (parent.width - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            ActionButton {
                objectName: "batch-skip"
                kind: "outlined"
                iconName: "skip_next"
                text: L10n.batchSkip
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                onClicked: vm.skip()
            }
            ActionButton {
                objectName: "batch-confirm"
                kind: "filled"
                iconName: "check"
                text: vm.selection.confirmText
                enabled: vm.selection.canConfirm
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                onClicked: vm.confirm()
            }
        }
    }
}
