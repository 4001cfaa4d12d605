pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The outcome of one identification: what the scan recognised, an owned edition that looks like
// the same record, the service problems, and the ranked hits as they keep arriving, narrowed by
// the filter. Picking a hit loads its release and opens the adopt page.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property bool ownTopBar: true

    objectName: "result-screen"

    function pushManual() {
        const args = vm.manualArgs()
        if (args && router)
            router.push("/add", args)
    }

    ScanResultModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
        onAdopt: route => { if (screen.router) screen.router.push(route) }
    }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 12
            spacing: 4
            ToolButton {
                objectName: "result-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                objectName: "result-heading-title"
                Layout.fillWidth: true
                text: L10n.scanResultTitle
                elide: Text.ElideRight
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
            }
        }
    }

    Flickable {
        id: list
        objectName: "result-list"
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
            width: Math.min(760, list.width - 2 * LayoutX.pagePadding)
            spacing: 12

            EvidenceCard {
                Layout.fillWidth: true
                vm: vm
                onAdoptAsIs: screen.pushManual()
            }

            DuplicateBanner {
                Layout.fillWidth: true
                edition: vm.duplicate
                onShow: editionId => { if (screen.router) screen.router.go("/collection/album/" + editionId) }
            }

            Rectangle {
                objectName: "result-service-errors"
                visible: vm.serviceTitle !== ""
                Layout.fillWidth: true
                implicitHeight: serviceColumn.implicitHeight + 24
                radius: Theme.radius
                color: Theme.colors.surfaceContainerHigh
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Icon { name: "cloud_off"; color: Theme.colors.onSurfaceVariant; Layout.alignment: Qt.AlignTop }
                    ColumnLayout {
                        id: serviceColumn
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: vm.serviceTitle
                            font: Theme.type.titleSmall
                            color: Theme.colors.onSurface
                            wrapMode: Text.Wrap
                        }
                        Label {
                            Layout.fillWidth: true
                            text: vm.serviceDetails
                            font: Theme.type.bodySmall
                            color: Theme.colors.onSurfaceVariant
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Label {
                objectName: "result-heading"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: vm.heading
                font: Theme.type.titleMedium
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
            }

            SearchingHint {
                objectName: "result-searching"
                visible: vm.searching
                Layout.fillWidth: true
            }

            CandidateFilterField {
                visible: vm.filterShown
                Layout.fillWidth: true
                shownCount: vm.candidates.count
                totalCount: vm.total
                onEdited: text => vm.filterText = text
            }

            Label {
                objectName: "candidate-filter-empty"
                visible: vm.noMatch !== ""
                Layout.fillWidth: true
                text: vm.noMatch
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }

            Label {
                objectName: "result-ambiguous"
                visible: vm.ambiguous
                Layout.fillWidth: true
                text: L10n.scanAmbiguous
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }

            Repeater {
                model: vm.candidates
                delegate: CandidateTile {
                    required property int position
                    required candidate
                    objectName: "candidate-" + position
                    Layout.fillWidth: true
                    adoptLabel: L10n.scanAdoptPressing
                    listenable: true
                    onTapped: vm.select(position)
                }
            }

            Rectangle {
                objectName: "result-error"
                visible: vm.errorText !== ""
                Layout.fillWidth: true
                implicitHeight: errorLabel.implicitHeight + 24
                radius: Theme.radius
                color: Theme.colors.errorContainer
                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: 12
                    text: vm.errorText
                    color: Theme.colors.onErrorContainer
                    wrapMode: Text.Wrap
                }
            }

            ActionButton {
                objectName: "result-manual"
                kind: "outlined"
                iconName: "edit"
                text: L10n.scanNothingFits
                Layout.fillWidth: true
                onClicked: screen.pushManual()
                FocusRing {}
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
        cancellable: true
        onCancelled: vm.cancel()
    }
}
