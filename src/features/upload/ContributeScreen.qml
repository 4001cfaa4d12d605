pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The owned records that neither catalogue knows, each with a button that opens the MusicBrainz
// release editor filled with the record's details; Discogs takes new records only on its site.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "contribute-screen"
    readonly property alias model: vm

    ContributeModel {
        id: vm
        app: App
        onMessage: (text, error) => Messages.showMessage(screen, text, error)
        Component.onCompleted: vm.load()
    }

    AppBar {
        id: appBar
        width: parent.width
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            ToolButton {
                objectName: "contribute-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: L10n.commandBack
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: if (screen.router) screen.router.pop()
                FocusRing {}
            }
            Label {
                text: L10n.contributeTitle
                font.pixelSize: 22
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    Flickable {
        id: list
        objectName: "contribute-list"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(720, list.width - 2 * screen.pagePadding)
            x: (list.width - width) / 2
            y: 16
            spacing: 12

            Label {
                objectName: "contribute-intro"
                text: L10n.contributeIntro
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "contribute-discogs"
                kind: "text"
                iconName: "open_in_new"
                text: L10n.contributeDiscogsWebOnly
                Layout.maximumWidth: column.width
                onClicked: Links.open(vm.discogsAddPage())
            }
            ProgressBar {
                objectName: "contribute-loading"
                visible: vm.state === "loading"
                indeterminate: true
                Layout.fillWidth: true
            }
            Label {
                objectName: "contribute-error"
                visible: vm.state === "error"
                text: vm.errorText
                color: Theme.colors.error
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Pane {
                objectName: "contribute-empty"
                visible: vm.state === "empty"
                padding: 16
                Layout.fillWidth: true
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainerHigh }
                RowLayout {
                    width: parent.width
                    spacing: 12
                    Icon { name: "check_circle"; color: Theme.colors.primary }
                    Label {
                        text: L10n.contributeAllListed
                        color: Theme.colors.onSurface
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
            Repeater {
                model: vm.state === "list" ? vm.candidates : null
                delegate: Pane {
                    id: entry
                    required property string editionId
                    required property string title
                    required property string details
                    objectName: "contribute-card-" + editionId
                    padding: 12
                    Layout.fillWidth: true
                    background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainerHigh }
                    RowLayout {
                        width: parent.width
                        spacing: 12
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            Label {
                                text: entry.title
                                font.pixelSize: 15
                                font.weight: Theme.headingWeight
                                color: Theme.colors.onSurface
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                text: entry.details
                                font.pixelSize: 12
                                color: Theme.colors.onSurfaceVariant
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                        }
                        ActionButton {
                            objectName: "contribute-" + entry.editionId
                            kind: "tonal"
                            text: L10n.contributeAdd
                            enabled: vm.running === ""
                            onClicked: vm.contribute(entry.editionId)
                        }
                    }
                }
            }
        }
    }
}
