import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quorvale

// One per window, created by `Messages` on first use: the floating snack bar and the
// confirmation dialog.
Item {
    id: host
    objectName: "message-host"
    anchors.fill: parent
    z: 10000

    readonly property int displayMs: 4000

    // options: {text, error, key, durationMs, actionLabel, action or actionId (an action of C++ code)}
    function show(options) {
        const actionId = options.actionId || 0
        const action = options.action || (actionId > 0 ? () => Messages.runAction(actionId) : null)
        // The snack bar shown is removed at once, then the new one comes in.
        snackTimer.stop()
        snack.visible = false
        snack.text = options.text || ""
        snack.error = !!options.error
        snack.objectName = options.key || "snack-bar"
        snack.actionLabel = action && options.actionLabel ? options.actionLabel : ""
        snack.action = action
        snackTimer.interval = options.durationMs || host.displayMs
        snack.visible = true
        snackTimer.restart()
    }

    function hide() {
        snackTimer.stop()
        snack.visible = false
    }

    function ask(request, options) {
        confirm.request = request
        confirm.title = options.title || ""
        confirm.message = options.message || ""
        confirm.confirmLabel = options.confirmLabel || L10n.commonDelete
        confirm.destructive = options.destructive === undefined ? true : !!options.destructive
        confirm.answered = false
        confirm.open()
    }

    Rectangle {
        id: snack
        objectName: "snack-bar"
        property string text
        property bool error: false
        property string actionLabel
        property var action: null

        function runAction() {
            const run = snack.action
            snack.action = null
            snack.visible = false
            if (run)
                run()
        }

        visible: false
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, Math.max(280, snackLabel.implicitWidth + actionButton.width + 40))
        height: Math.max(snackLabel.implicitHeight + 28, actionButton.visible ? actionButton.implicitHeight + 12 : 0)
        radius: Theme.radius
        color: error ? Theme.colors.error : Theme.colors.inverseSurface
        layer.enabled: true

        Label {
            id: snackLabel
            objectName: "snack-bar-text"
            anchors.left: parent.left
            anchors.right: actionButton.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.margins: 14
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            text: snack.text
            color: snack.error ? Theme.colors.onError : Theme.colors.onInverseSurface
            wrapMode: Text.Wrap
            // A message quoting a very long text (a pasted title) stays a message, not a page.
            maximumLineCount: 4
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        Button {
            id: actionButton
            objectName: "snack-bar-action"
            visible: snack.actionLabel !== ""
            width: visible ? implicitWidth : 0
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            flat: true
            text: snack.actionLabel
            Material.foreground: snack.error ? Theme.colors.onError : Theme.colors.primaryContainer
            onClicked: snack.runAction()
        }

        Timer {
            id: snackTimer
            interval: host.displayMs
            onTriggered: snack.visible = false
        }
    }

    ConfirmDialog {
        id: confirm
        property int request: 0
        property bool answered: false

        function reply(ok) {
            if (answered)
                return
            answered = true
            Messages.answer(request, ok)
        }

        parent: Overlay.overlay
        onConfirmed: reply(true)
        onCancelled: reply(false)
        // Closing it any other way (Escape, a click outside) counts as no.
        onClosed: reply(false)
    }
}
