// The hands that answer the toolkit's own file and folder dialogs, as a user would: the path typed
// into the dialog's location field, the file chosen in its list, its accept button pressed.
// `t` is the TestCase, `window` the application's window.
.pragma library

function _below(item, test) {
    if (!item)
        return null
    if (test(item))
        return item
    const children = item.children || []
    for (let i = 0; i < children.length; ++i) {
        const found = _below(children[i], test)
        if (found)
            return found
    }
    return null
}

function _root(window) {
    return window.contentItem.parent
}

// The list of the dialog that is open: files ("fileDialogListView") or folders.
function list(window) {
    return _below(_root(window), item => (item.objectName === "fileDialogListView"
                                                || item.objectName === "folderDialogListView")
                                               && item.visible && item.width > 0)
}

function isOpen(window) {
    return list(window) !== null
}

// The dialog's button with this text ("Open", "Save", "Cancel", or a folder dialog's accept label).
function button(window, text) {
    const popup = list(window).parent
    return _below(popup, item => item.text === text && item.clicked !== undefined && item.visible)
}

// Shows the folder in the dialog: the location field (Ctrl+L) with the path typed in and Enter.
function goTo(t, window, folder) {
    t.keyClick(Qt.Key_L, Qt.ControlModifier)
    t.keySequence("ctrl+a")
    t.keyClick(Qt.Key_Backspace)
    for (const character of folder)
        t.keyClick(character)
    t.keyClick(Qt.Key_Return)
}

// The list's entry for the file name, once the folder's listing has arrived.
function entry(window, name) {
    const view = list(window)
    return _below(view.contentItem, item => item.fileName === name && item.width > 0)
}
