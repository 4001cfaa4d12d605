pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The search page of narrow layouts: one query field, a media filter and the editions found.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router

    readonly property alias model: vm
    readonly property real pagePadding: LayoutX.pagePadding
    readonly property bool ownTopBar: true

    objectName: "search-screen"

    SearchScreenModel {
        id: vm
        app: App
    }

    function clearAll() {
        vm.clear()
        field.text = ""
        field.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AppBar {
            Layout.fillWidth: true
            Label {
                objectName: "search-title"
                anchors.verticalCenter: parent.verticalCenter
                x: screen.pagePadding
                text: L10n.searchTitle
                font: Theme.type.titleLarge
                color: Theme.colors.onSurface
            }
        }

        SearchHotkeyTarget {
            Layout.fillWidth: true
            Layout.leftMargin: screen.pagePadding
            Layout.rightMargin: screen.pagePadding
            Layout.topMargin: 4
            Layout.bottomMargin: 8
            Layout.preferredHeight: field.implicitHeight
            TextField {
                id: field
                objectName: "search-field"
                anchors.fill: parent
                text: vm.initialText
                placeholderText: L10n.searchFieldHint
                leftPadding: 40
                rightPadding: clearButton.visible ? 44 : 12
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: vm.edit(text)
                onAccepted: vm.submit(text)
                Component.onCompleted: {
                    if (vm.query === "")
                        forceActiveFocus()
                }
                Icon {
                    name: "search"
                    size: 20
                    color: Theme.colors.onSurfaceVariant
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                ToolButton {
                    id: clearButton
                    objectName: "search-clear"
                    visible: vm.showsClear
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    focusPolicy: Qt.NoFocus
                    Accessible.name: L10n.commonClearSearch
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.commonClearSearch
                    contentItem: Icon { name: "close"; size: 18; color: Theme.colors.onSurfaceVariant }
                    onClicked: screen.clearAll()
                }
            }
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: screen.pagePadding
            Layout.rightMargin: screen.pagePadding
            Layout.bottomMargin: 8
            Repeater {
                model: [
                    {name: "", key: "search-media-all", label: L10n.searchMediaAll},
                    {name: "vinyl", key: "search-media-vinyl", label: L10n.mediaVinyl},
                    {name: "cd", key: "search-media-cd", label: L10n.mediaCd}
                ]
                delegate: ChoiceChip {
                    required property var modelData
                    objectName: modelData.key
                    text: modelData.label
                    selected: vm.media === modelData.name
                    onClicked: vm.chooseMedia(modelData.name)
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: results
                objectName: "search-results"
                anchors.fill: parent
                visible: vm.resultState === "list"
                clip: true
                model: vm.results
                ScrollBar.vertical: ScrollBar {}
                delegate: Column {
                    id: entry
                    required property string editionId
                    required property var tile
                    width: results.width
                    CollectionListTile {
                        objectName: "result-" + entry.editionId
                        x: screen.pagePadding
                        width: parent.width - 2 * screen.pagePadding
                        item: entry.tile
                        onTapped: {
                            if (screen.router)
                                screen.router.push("/collection/album/" + entry.editionId)
                        }
                    }
                    Rectangle {
                        x: screen.pagePadding
                        width: parent.width - 2 * screen.pagePadding
                        height: 1
                        color: Theme.colors.outlineVariant
                    }
                }
            }

            BusyIndicator {
                anchors.centerIn: parent
                visible: vm.resultState === "loading"
                running: visible
            }

            EmptyState {
                objectName: "search-state"
                anchors.centerIn: parent
                visible: vm.resultState !== "list" && vm.resultState !== "loading"
                icon: vm.resultState === "prompt" ? "search" : vm.resultState === "error" ? "error_outline" : "search_off"
                title: vm.resultState === "prompt" ? L10n.searchPromptTitle
                     : vm.resultState === "error" ? L10n.commonError : L10n.searchNothingFound
                message: vm.resultState === "prompt" ? L10n.searchPromptMessage
                       : vm.resultState === "error" ? vm.errorText
                       : vm.resultState === "nothing" ? L10n.searchNotInCollection : ""
            }
        }
    }
}
