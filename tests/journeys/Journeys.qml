import QtQuick
import QtTest
import Quorvale
import "dialogs.js" as Dialogs

// What every journey does with the window: starts it, finds its controls by their keys, clicks,
// types and answers the file dialogs the way a user does. A journey is a Journeys { } with its
// test functions.
TestCase {
    id: hands
    when: windowShown

    property var window: null

    Component {
        id: mainComponent
        Main {}
    }

    // The application's own window on the current home; ready once its content is loaded.
    function openWindow() {
        window = createTemporaryObject(mainComponent, null)
        verify(window)
        window.visible = true
        tryCompare(App, "status", App.Ready, 15000)
        tryVerify(() => findChild(window, "applicationContent").item !== null, 10000)
        window.requestActivate()
        tryCompare(window, "active", true)
        rendered()
        return findChild(window, "applicationContent").item
    }
    // A new start of the running application, as when it is opened again.
    function restart() {
        App.start()
        tryCompare(App, "status", App.Ready, 15000)
        tryVerify(() => findChild(window, "applicationContent").item !== null, 10000)
        rendered()
    }

    // A start in a new, empty home with the introduction skipped. The window starts the
    // application only when it has not run yet; a running one is started again on the new home.
    function startInFreshHome() {
        journey.useFreshHome()
        const running = App.status !== App.Idle
        if (!window || !window.contentItem)
            openWindow()
        if (running)
            restart()
        click("intro-skip")
        gone("intro-screen")
        return findChild(window, "applicationContent").item
    }

    function root() { return window.contentItem.parent }
    // Waits for the next frame of the window, asked for at once: a window with nothing changing
    // draws none of its own, and the wait would run into its time-out.
    function rendered() {
        window.update()
        verify(waitForRendering(window.contentItem), "the window draws a frame")
    }
    // The visible control with this key; waits for it.
    function item(name, timeout) {
        let found = null
        tryVerify(() => (found = findVisible(root(), name)) !== null, timeout || 5000, name + " shows " + where())
        return found
    }
    // Where the application stands, for the failure messages.
    function where() {
        const content = window ? findChild(window, "applicationContent") : null
        const app = content ? content.item : null
        return app ? "(at " + app.router.location + ")" : "(no application)"
    }
    // Items and the dialogs (popups) declared among them: a popup is no item of the tree, only
    // its content is, in the window's overlay.
    function findVisible(parent, name) {
        if (!parent)
            return null
        if (parent.objectName === name && parent.visible && parent.width > 0)
            return parent
        const children = parent.data || parent.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = findVisible(children[i], name)
            if (found)
                return found
        }
        return null
    }
    function click(name) {
        const control = item(name)
        tryVerify(() => control.enabled, 5000, name + " enabled")
        settle(control)
        mouseClick(control)
        return control
    }
    // Scrolls the page that holds the control until it shows, as a user scrolls to a button below.
    function reveal(control) {
        if (typeof control === "string")
            control = item(control)
        for (let up = control.parent; up; up = up.parent) {
            if (up.contentY === undefined || up.contentHeight === undefined || up.height <= 0)
                continue
            const top = control.mapToItem(up.contentItem, 0, 0).y
            if (top < up.contentY || top + control.height > up.contentY + up.height) {
                const most = Math.max(0, up.contentHeight - up.height)
                up.contentY = Math.max(0, Math.min(most, top - up.height / 3))
                wait(50)
            }
        }
        return control
    }
    // Waits until the control stands still: a page that slides in moves its buttons under the pointer.
    function settle(control) {
        reveal(control)
        waitForItemPolished(control)
        tryVerify(() => {
            for (let up = control; up; up = up.parent) {
                if (up.opacity < 1 || up.busy === true)
                    return false
            }
            return true
        }, 5000, "the control's page has come in")
        // Sections that load one after another move what lies below them: still for a while.
        let last = ""
        let still = 0
        tryVerify(() => {
            reveal(control)
            const point = control.mapToItem(null, 0, 0)
            const now = point.x + "," + point.y + "," + control.width + "," + control.height
            still = now === last ? still + 1 : 0
            last = now
            return still >= 6
        }, 10000, "the control stands still")
        rendered()
    }
    // Clicks into the field, empties it and types the text key by key; "\n" is the Return key.
    function type(name, text) {
        const field = item(name)
        settle(field)
        mouseClick(field)
        tryVerify(() => field.activeFocus, 3000, name + " focused")
        keySequence("ctrl+a")
        keyClick(Qt.Key_Delete)
        typeKeys(text)
        return field
    }
    function typeKeys(text) {
        for (const character of text) {
            if (character === "\n")
                keyClick(Qt.Key_Return)
            else
                keyClick(character)
        }
    }
    // Waits until no visible control has this key.
    function gone(name, timeout) {
        tryVerify(() => findVisible(root(), name) === null, timeout || 5000, name + " goes " + where())
    }
    function sql(query) {
        return journey.sql(query)
    }
    function one(query) {
        const rows = journey.sql(query)
        return rows.length > 0 ? rows[0] : ""
    }
    function snackText() {
        const bar = findVisible(root(), "snack-bar-text")
        return bar ? bar.text : ""
    }
    // Waits until the snack bar shows this text.
    function expectMessage(text, timeout) {
        tryVerify(() => snackText() === text, timeout || 10000, "the message \"" + text + "\" shows; shown: \"" + snackText() + "\"")
    }
    function centre(control) {
        return control.mapToItem(window.contentItem, control.width / 2, control.height / 2)
    }
    // Presses on one control, moves the pointer onto another in steps and lets go there.
    function drag(from, to) {
        const a = centre(from)
        const b = centre(to)
        mousePress(window.contentItem, a.x, a.y)
        const steps = 16
        for (let i = 1; i <= steps; ++i) {
            mouseMove(window.contentItem, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps)
            wait(10)
        }
        wait(100)
        mouseRelease(window.contentItem, b.x, b.y)
    }

    // --- the toolkit's file dialogs -------------------------------------------------------------
    function waitForDialog(timeout) {
        tryVerify(() => Dialogs.isOpen(window), timeout || 10000, "a file dialog opens")
        rendered()
    }
    // Chooses the file in the open dialog: its folder typed into the location field, the file
    // clicked in the list, then the accept button.
    function chooseFile(path, acceptText) {
        waitForDialog()
        const slash = path.lastIndexOf("/")
        Dialogs.goTo(hands, window, path.substring(0, slash))
        let entry = null
        tryVerify(() => (entry = Dialogs.entry(window, path.substring(slash + 1))) !== null, 5000, "the file is listed")
        mouseClick(entry)
        mouseClick(Dialogs.button(window, acceptText || "Open"))
        tryVerify(() => !Dialogs.isOpen(window), 5000, "the dialog closes")
    }
    // Saves where the save dialog suggests: its accept button, the name as it stands.
    // `timeout` is how long the work before the dialog may take.
    function acceptSave(timeout) {
        waitForDialog(timeout)
        // Qt 6.4's own save dialog labels its accept button "Open".
        mouseClick(Dialogs.button(window, "Save") || Dialogs.button(window, "Open"))
        tryVerify(() => !Dialogs.isOpen(window), 5000, "the dialog closes")
    }
    // Chooses the folder in the open folder dialog.
    function chooseFolder(path, acceptText) {
        waitForDialog()
        Dialogs.goTo(hands, window, path)
        mouseClick(Dialogs.button(window, acceptText))
        tryVerify(() => !Dialogs.isOpen(window), 5000, "the dialog closes")
    }
}
