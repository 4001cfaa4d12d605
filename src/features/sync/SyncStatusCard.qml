import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The sync status at the top of the sync page: chip and "Sync now", the last success, pending
// changes, the last run's report, and the last error with the next attempt.
Rectangle {
    id: card

    required property SyncModel status

    objectName: "sync-status"
    implicitHeight: content.implicitHeight + 32
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow
    border.color: Theme.colors.outlineVariant

    ColumnLayout {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 6

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            SyncStatusChip {
                objectName: "sync-status-chip"
                phase: card.status.phase
                pending: card.status.pending
                stepText: card.status.step
                lastSuccessText: card.status.lastSuccessText
                focusPolicy: Qt.NoFocus
                Layout.fillWidth: true
            }
            ActionButton {
                objectName: "sync-now"
                iconName: "sync"
                text: L10n.syncNow
                enabled: card.status.canSyncNow
                onClicked: card.status.syncNow()
                FocusRing {}
            }
        }
        Label {
            objectName: "sync-last-success"
            text: L10n.msg.syncLastSuccess(card.status.lastSuccessText)
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "sync-pending"
            text: L10n.msg.syncPending(card.status.pending)
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "sync-report"
            visible: text !== ""
            text: card.status.reportText
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "sync-error"
            visible: text !== ""
            text: card.status.lastError
            color: Theme.colors.error
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "sync-next-attempt"
            visible: card.status.lastError !== "" && text !== ""
            text: card.status.nextAttemptText
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
