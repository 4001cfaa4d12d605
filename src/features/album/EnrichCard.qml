pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The proposal to fill an unlinked edition's gaps from a matching catalogue release; nothing at
// all for a linked or declined edition.
ColumnLayout {
    id: card

    property alias editionId: vm.editionId
    readonly property alias model: vm
    // The best proposal, an empty row without any; `count` notifies on every change of the list.
    readonly property candidateTileRow best: vm.candidates.count > 0 ? vm.candidates.get(0) : vm.candidates.get(-1)

    objectName: "enrich"
    spacing: 0
    visible: vm.variant !== "hidden"

    EnrichCardModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(card, text, error)
    }

    RowLayout {
        objectName: "enrich-searching"
        visible: vm.variant === "searching"
        spacing: 10
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        BusyIndicator { running: parent.visible; implicitWidth: 20; implicitHeight: 20 }
        Label {
            text: L10n.albumEnrichSearching
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    RowLayout {
        objectName: "enrich-error"
        visible: vm.variant === "error"
        spacing: 8
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        Label {
            text: vm.errorText
            color: Theme.colors.error
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "enrich-retry"
            kind: "text"
            text: L10n.albumEnrichRetry
            onClicked: vm.retry()
        }
    }

    RowLayout {
        objectName: "enrich-none"
        visible: vm.variant === "none"
        spacing: 8
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        Label {
            text: L10n.albumEnrichNoMatch
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ActionButton {
            objectName: "enrich-hide"
            kind: "text"
            text: L10n.albumEnrichHide
            onClicked: vm.dismiss()
        }
    }

    Pane {
        objectName: "enrich-card"
        visible: vm.variant === "card"
        padding: 16
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        background: Rectangle { radius: Theme.radius; color: Theme.colors.secondaryContainer }

        ColumnLayout {
            width: parent.width
            spacing: 10
            Label {
                text: L10n.albumEnrichTitle
                font.pixelSize: 16
                font.weight: Theme.headingWeight
                color: Theme.colors.onSecondaryContainer
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: L10n.albumEnrichMessage
                color: Theme.colors.onSecondaryContainer
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            CandidateTile {
                objectName: "enrich-candidate"
                visible: card.best.candidateId !== ""
                candidate: card.best.tile
                Layout.fillWidth: true
                onTapped: vm.apply(card.best.candidateId)
            }
            Flow {
                spacing: 8
                Layout.fillWidth: true
                ActionButton {
                    objectName: "enrich-apply"
                    kind: "filled"
                    iconName: vm.busy ? "" : "check"
                    text: L10n.albumEnrichApply
                    enabled: !vm.busy
                    onClicked: vm.apply(card.best.candidateId)
                    BusyIndicator {
                        visible: vm.busy
                        running: visible
                        width: 18
                        height: 18
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                ActionButton {
                    objectName: "enrich-choose"
                    visible: vm.chooseText !== ""
                    kind: "outlined"
                    text: vm.chooseText
                    enabled: !vm.busy
                    onClicked: chooser.open()
                }
                ActionButton {
                    objectName: "enrich-dismiss"
                    kind: "text"
                    text: L10n.albumEnrichDismiss
                    onClicked: vm.dismiss()
                }
            }
        }
    }

    // Which of the proposals it is: a tap applies that one; closing the sheet applies none.
    BottomSheet {
        id: chooser
        objectName: "enrich-choice"
        parent: Overlay.overlay
        title: L10n.albumEnrichWhichRelease
        height: (parent ? parent.height : 600) * 0.9 * 0.7

        ListView {
            objectName: "enrich-options"
            width: parent.width
            height: chooser.availableHeight - 60
            clip: true
            spacing: 8
            leftMargin: 16
            rightMargin: 16
            model: vm.candidates
            delegate: CandidateTile {
                id: option
                required property string candidateId
                required property var tile
                objectName: "enrich-option-" + candidateId
                width: ListView.view.width - 32
                candidate: tile
                onTapped: {
                    chooser.close()
                    vm.apply(option.candidateId)
                }
            }
        }
    }
}
