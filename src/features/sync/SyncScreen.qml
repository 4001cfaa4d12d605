pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The sync page: status with "Sync now", the storage as typed (stored by Save or a picked folder),
// the connection test on the typed values, conflicts to settle, the other devices and the newest
// local changes.
Item {
    id: syncPage

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    // A controller to follow instead of the application's (tests).
    property SyncController controller: null

    readonly property alias status: syncStatus
    readonly property alias editor: syncEditor
    readonly property real pagePadding: LayoutX.pagePadding
    // Warnings that are not errors: an unencrypted address, the other device's value.
    readonly property color amber: Theme.dark ? "#FFB74D" : "#A15C00"

    objectName: "sync-screen"

    SyncModel {
        id: syncStatus
        app: App
        controller: syncPage.controller
        onFailed: message => Messages.showMessage(syncPage, message, true)
    }
    SyncScreenModel {
        id: syncEditor
        app: App
        onMessage: (text, error) => Messages.showMessage(syncPage, text, error)
    }
    ScreenKeys {
        save: function() { syncEditor.save() }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    ToolBar {
        id: appBar
        width: parent.width
        implicitHeight: 56
        z: 1
        background: Rectangle {
            color: Theme.colors.surface
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.colors.outlineVariant
                visible: list.contentY > 0
            }
        }
        RowLayout {
            x: Math.max(syncPage.pagePadding, (parent.width - 760) / 2) - 12
            width: parent.width - 2 * x
            anchors.verticalCenter: parent.verticalCenter
            ToolButton {
                objectName: "sync-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: {
                    if (syncPage.router)
                        syncPage.router.go("/settings")
                }
                FocusRing {}
            }
            Label {
                objectName: "sync-title"
                text: L10n.syncTitle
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
        objectName: "sync-list"
        anchors { top: appBar.bottom; left: parent.left; right: parent.right; bottom: parent.bottom }
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(760, list.width - 2 * syncPage.pagePadding)
            x: (list.width - width) / 2
            spacing: 0

            SyncStatusCard {
                status: syncStatus
                Layout.fillWidth: true
                Layout.topMargin: 16
            }

            SettingsSection {
                objectName: "sync-storage"
                title: L10n.syncStorage
                Layout.fillWidth: true
                SyncStorageForm {
                    editor: syncEditor
                    amber: syncPage.amber
                    Layout.fillWidth: true
                }
            }

            SettingsSection {
                objectName: "sync-conflicts"
                visible: syncEditor.conflicts.count > 0
                title: L10n.msg.syncConflicts(syncEditor.conflicts.count)
                Layout.fillWidth: true
                Label {
                    text: L10n.syncConflictsHint
                    wrapMode: Text.WordWrap
                    color: Theme.colors.onSurfaceVariant
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                Repeater {
                    model: syncEditor.conflicts
                    delegate: SyncConflictCard {
                        required property var entry
                        conflict: entry
                        amber: syncPage.amber
                        Layout.fillWidth: true
                        onResolve: useOther => syncStatus.resolveConflict(entry.id, useOther)
                    }
                }
            }

            SettingsSection {
                objectName: "sync-devices"
                visible: syncEditor.devices.count > 0
                title: L10n.syncOtherDevices
                Layout.fillWidth: true
                Repeater {
                    model: syncEditor.devices
                    delegate: ListRow {
                        required property var entry
                        objectName: "device-" + entry.id
                        leadingIcon: "devices"
                        title: entry.title
                        subtitle: entry.subtitle
                        Layout.fillWidth: true
                    }
                }
            }

            SettingsSection {
                objectName: "sync-change-log"
                title: L10n.syncChangeLog
                trailingText: L10n.msg.syncChangeLogTotal(syncEditor.changeTotal)
                Layout.fillWidth: true
                Label {
                    objectName: "sync-no-changes"
                    visible: syncEditor.changes.count === 0
                    text: L10n.syncNoChanges
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                Repeater {
                    model: syncEditor.changes
                    delegate: ListRow {
                        required property var entry
                        objectName: "change-" + entry.seq
                        title: entry.title
                        subtitle: entry.subtitle
                        titleLines: 2
                        subtitleLines: 1
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    FocusScroller { flickable: list }
}
