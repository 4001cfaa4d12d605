pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The keyboard command layer around the application: binds the commands' keys, decides when each
// command is enabled, runs it, and feeds the in-window menu bar. Screen keys (select all, save,
// escape) go to the visible screen's handlers; Find goes to the Find key.
Item {
    id: layer

    property Router router
    property bool desktop: true
    property string family: "pc"
    property bool storeModeOffered: false
    property bool syncConfigured: false
    // Close window and quit were asked for; the application root decides how it ends.
    signal exitRequested()
    // Sync now was asked for; the root hands it to the sync controller.
    signal syncNowRequested()
    property ChannelWindowMode windowMode: ChannelWindowMode {}
    property int helpKey: -1
    // While the guided tour shows it holds the keyboard: Escape and the arrows are its own.
    property bool screenKeysHeld: false
    property alias shortcutsDialog: shortcutsDialog
    readonly property MenuBar menuBar: AppMenuBar { commands: layer }

    // A popup (dialog, menu, sheet) or a full-window dialog page is on top.
    readonly property bool popupOpen: {
        const overlay = Overlay.overlay
        if (!overlay)
            return false
        for (let i = 0; i < overlay.children.length; ++i) {
            if (overlay.children[i].visible)
                return true
        }
        return false
    }
    readonly property bool modalOpen: (router && router.modalOpen) || popupOpen
    readonly property bool editingText: KeyLayer.editingText(Window.activeFocusItem)
    readonly property bool helpOpen: router !== null
        && (router.path === "/help" || (helpKey >= 0 && router.location !== undefined && router.hasPage(helpKey)))

    function context(fromMouse) {
        return {
            modalOpen: modalOpen, editingText: editingText, fromMouse: fromMouse === true,
            canPop: router ? router.canPop : false, helpOpen: helpOpen,
            syncConfigured: syncConfigured, storeModeOffered: storeModeOffered,
            fullScreenAvailable: true
        }
    }
    function isEnabled(command, fromMouse) {
        return KeyCommands.enabled(command, context(fromMouse))
    }

    readonly property var branchOf: ({settings: 4, home: 0, collection: 1, shelves: 2, wishlist: 3})
    readonly property var pushOf: ({newRecord: "/add", scan: "/scan", storeMode: "/store"})

    function run(command, fromMouse) {
        if (!isEnabled(command, fromMouse))
            return
        if (command in branchOf)
            router.showBranch(branchOf[command])
        else if (command in pushOf)
            router.push(pushOf[command])
        else if (command === "find")
            SearchHotkey.trigger()
        else if (command === "back") {
            // A screen that keeps the back action (moving back inside itself) gets it instead.
            if (!KeyLayer.runScreenHandler("back"))
                router.pop()
        }
        else if (command === "syncNow") {
            syncNowRequested()
        } else if (command === "fullScreen")
            windowMode.toggle()
        else if (command === "help")
            helpKey = router.push("/help")
        else if (command === "shortcuts")
            shortcutsDialog.open()
        else if (command === "closeWindow" || command === "quit")
            exitRequested()
    }

    // Select all and escape belong to a focused text field; save always reaches the screen.
    function screenHandlerEnabled(command) {
        return !screenKeysHeld && KeyLayer.revision >= 0 && KeyCommands.screenCommandReachesScreen(command, editingText)
            && KeyLayer.hasScreenHandler(command)
    }

    Instantiator {
        model: KeyCommands.boundCommands()
        delegate: Shortcut {
            required property string modelData
            objectName: "key-" + modelData
            context: Qt.ApplicationShortcut
            sequences: KeyCommands.sequences(modelData, layer.family, layer.desktop)
            enabled: layer.isEnabled(modelData, false)
            onActivated: layer.run(modelData, false)
        }
    }

    Instantiator {
        model: ["selectAll", "save", "escape"]
        delegate: Shortcut {
            required property string modelData
            objectName: "key-" + modelData
            context: Qt.ApplicationShortcut
            sequences: KeyCommands.sequences(modelData, layer.family, layer.desktop)
            enabled: layer.screenHandlerEnabled(modelData)
            onActivated: KeyLayer.runScreenHandler(modelData)
        }
    }

    // The mouse's back button goes back even while a text field has the focus.
    MouseArea {
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.BackButton
        onPressed: mouse => { layer.run("back", true); mouse.accepted = true }
    }

    ShortcutsDialog {
        id: shortcutsDialog
        parent: Overlay.overlay
        family: layer.family
        desktop: layer.desktop
        storeModeOffered: layer.storeModeOffered
    }
}
