pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// "Link release": a sheet searches the catalogues by artist and title; the chosen release replaces
// the edition's catalogue details once the user confirmed.
ActionButton {
    id: button

    property alias editionId: vm.editionId
    readonly property alias model: vm

    objectName: "relink"
    kind: "text"
    iconName: "link"
    text: vm.buttonText
    onClicked: {
        query.text = vm.initialQuery
        vm.search(vm.initialQuery)
        sheet.open()
    }

    RelinkModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(button, text, error)
    }

    BottomSheet {
        id: sheet
        objectName: "relink-sheet"
        parent: Overlay.overlay
        title: L10n.albumRelinkOther
        height: (parent ? parent.height : 600) * 0.9 * 0.85
        onClosed: vm.close()

        ColumnLayout {
            objectName: "relink-list"
            width: parent.width
            height: sheet.availableHeight - 60
            spacing: 12

            TextField {
                id: query
                objectName: "relink-query"
                placeholderText: L10n.albumRelinkQueryLabel
                Accessible.name: L10n.albumRelinkQueryLabel
                leftPadding: 40
                rightPadding: 48
                inputMethodHints: Qt.ImhNoPredictiveText
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                onAccepted: vm.search(query.text)
                Icon {
                    name: "search"
                    color: Theme.colors.onSurfaceVariant
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                }
                ToolButton {
                    objectName: "relink-search"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.name: L10n.commonSearch
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.commonSearch
                    contentItem: Icon { name: "arrow_forward"; color: Theme.colors.onSurfaceVariant }
                    onClicked: vm.search(query.text)
                    FocusRing {}
                }
                FocusRing {}
            }

            BusyIndicator {
                objectName: "relink-searching"
                visible: vm.state === "searching"
                running: visible
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "relink-error"
                visible: vm.state === "error"
                text: vm.errorText
                color: Theme.colors.error
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }
            Label {
                objectName: "relink-empty"
                visible: vm.state === "empty"
                text: L10n.albumRelinkNoResults
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
            }
            ListView {
                objectName: "relink-results"
                visible: vm.state === "results"
                clip: true
                spacing: 8
                model: vm.results
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                delegate: CandidateTile {
                    id: option
                    required property string candidateId
                    required property var tile
                    objectName: "relink-option-" + candidateId
                    width: ListView.view.width
                    candidate: tile
                    onTapped: {
                        const message = vm.choose(option.candidateId)
                        sheet.close()
                        if (message !== "") {
                            confirm.message = message
                            confirm.open()
                        }
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirm
        parent: Overlay.overlay
        title: L10n.albumRelinkConfirmTitle
        confirmLabel: L10n.albumRelinkConfirm
        confirmKey: "relink-confirm"
        destructive: false
        onConfirmed: vm.confirm()
    }
}
