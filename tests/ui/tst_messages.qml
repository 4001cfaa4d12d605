import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

Item {
    id: root
    width: 800
    height: 600

    TestCase {
        name: "Messages"
        when: windowShown

        function host() { return findChild(root.Window.contentItem, "message-host") }

        function openConfirm(options) {
            const answers = []
            Messages.confirm(root, options, function(ok) { answers.push(ok) })
            const dialog = findChild(host(), "confirm-dialog")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return { dialog: dialog, answers: answers }
        }

        function test_snackBarReplacesTheOneShown() {
            Messages.showMessage(root, "Saved")
            const snack = findChild(host(), "snack-bar")
            verify(snack.visible)
            compare(findChild(snack, "snack-bar-text").text, "Saved")
            compare(snack.color, Theme.colors.inverseSurface)

            Messages.showMessage(root, "Backup failed: disk full", true)
            compare(findChild(snack, "snack-bar-text").text, "Backup failed: disk full")
            compare(snack.color, Theme.colors.error)
            // Only one snack bar exists per window.
            const kids = root.Window.contentItem.children
            let hosts = 0
            for (let i = 0; i < kids.length; ++i)
                hosts += kids[i].objectName === "message-host" ? 1 : 0
            compare(hosts, 1)
        }

        function test_snackBarGoesAfterItsDisplayTime() {
            Messages.showMessage(root, "Done")
            const snack = findChild(host(), "snack-bar")
            verify(snack.visible)
            tryCompare(snack, "visible", false, host().displayMs + 2000)
        }

        function test_confirmAnswersTrueWithDeleteAsDefaultLabel() {
            const c = openConfirm({ title: "Delete shelf?", message: "Its copies keep no location." })
            compare(c.dialog.title, "Delete shelf?")
            const ok = findChild(c.dialog.footer, "confirm-ok")
            compare(ok.text, L10n.commonDelete)
            verify(c.dialog.destructive)
            mouseClick(ok)
            tryCompare(c.dialog, "visible", false)
            compare(c.answers, [true])
        }

        function test_confirmCancelAnswersFalse() {
            const c = openConfirm({ title: "Restore?", message: "m", confirmLabel: "Restore", destructive: false })
            compare(findChild(c.dialog.footer, "confirm-ok").text, "Restore")
            verify(!c.dialog.destructive)
            const cancel = findChild(c.dialog.footer, "confirm-cancel")
            compare(cancel.text, L10n.commonCancel)
            mouseClick(cancel)
            tryCompare(c.dialog, "visible", false)
            compare(c.answers, [false])
        }

        function test_dismissingAnswersFalseOnce() {
            const c = openConfirm({ title: "Delete?", message: "m" })
            keyClick(Qt.Key_Escape)
            tryCompare(c.dialog, "visible", false)
            compare(c.answers, [false])
        }
    }
}
