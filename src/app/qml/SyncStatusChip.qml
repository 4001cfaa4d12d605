import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One line of sync status: icon (a spinner while syncing) and text in the phase's colour.
// Phases: "disabled", "idle", "syncing", "error".
AbstractButton {
    id: chip

    property string phase: "disabled"
    property int pending: 0
    property string stepText: ""
    property string lastSuccessText: ""
    signal tapped()

    readonly property color tint: phase === "idle" ? "#2E9E5B"
                                : phase === "syncing" ? Theme.colors.primary
                                : phase === "error" ? Theme.colors.error
                                : Theme.colors.onSurfaceVariant
    readonly property string text_: phase === "disabled" ? L10n.navSyncOff
                                  : phase === "syncing" ? (stepText !== "" ? stepText : L10n.navSyncing)
                                  : phase === "error" ? L10n.navSyncError
                                  : pending >= 1 ? L10n.msg.navSyncPending(pending)
                                  : L10n.msg.navSynced(lastSuccessText)

    implicitHeight: 36
    onClicked: tapped()

    contentItem: RowLayout {
        spacing: 8
        BusyIndicator {
            visible: chip.phase === "syncing"
            running: visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
        }
        Icon {
            visible: chip.phase !== "syncing"
            name: chip.phase === "error" ? "sync_problem" : chip.phase === "disabled" ? "cloud_off" : "cloud_done"
            size: 18
            color: chip.tint
        }
        Label {
            objectName: "sync-chip-text"
            text: chip.text_
            color: chip.tint
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    FocusRing {}
}
