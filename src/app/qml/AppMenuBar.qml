pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The in-window menu bar. Command items show the command's first key and run it through the key
// layer; the text-editing items go to the focused element.
MenuBar {
    id: bar

    required property var commands
    readonly property var words: ({ctrl: L10n.keyCtrl, alt: L10n.keyAlt, shift: L10n.keyShift})

    component CommandItem: ShortcutMenuItem {
        required property string command
        objectName: "menu-" + command
        text: L10n[KeyCommands.labelKey(command)]
        shortcut: KeyCommands.captions(command, bar.commands.family, bar.commands.desktop, bar.words)[0] || ""
        enabled: command !== "syncNow" || bar.commands.syncConfigured
        onTriggered: bar.commands.run(command, false)
    }
    component TextItem: ShortcutMenuItem {
        required property string textAction
        required property string labelKey
        objectName: "menu-" + textAction
        text: L10n[labelKey]
        onTriggered: {
            if (textAction === "selectAll" && KeyLayer.hasScreenHandler("selectAll") && !bar.commands.editingText)
                KeyLayer.runScreenHandler("selectAll")
            else
                KeyLayer.sendTextAction(bar.Window.activeFocusItem, textAction)
        }
    }
    function ctrl(key) { return L10n.keyCtrl + "+" + key }
    // After a menu closed, and no other took its place, no menu is open for the bar either.
    function settle() {
        for (let i = 0; i < count; ++i) {
            if (menuAt(i).visible)
                return
        }
        KeyLayer.settleMenuBar(bar)
    }
    component BarMenu: FittingMenu {
        onClosed: bar.settle()
    }

    BarMenu {
        objectName: "menu-app"
        title: "Quorvale"
        CommandItem { command: "settings" }
        MenuSeparator {}
        CommandItem { command: "quit" }
    }
    BarMenu {
        objectName: "menu-file"
        title: L10n.menuFile
        CommandItem { command: "newRecord" }
        CommandItem { command: "scan" }
        MenuSeparator {}
        CommandItem { command: "syncNow" }
        MenuSeparator {}
        CommandItem { command: "closeWindow" }
    }
    BarMenu {
        objectName: "menu-edit"
        title: L10n.menuEdit
        TextItem { textAction: "undo"; labelKey: "commandUndo"; shortcut: bar.ctrl("Z") }
        TextItem { textAction: "redo"; labelKey: "commandRedo"; shortcut: bar.ctrl(L10n.keyShift + "+Z") }
        MenuSeparator {}
        TextItem { textAction: "cut"; labelKey: "commandCut"; shortcut: bar.ctrl("X") }
        TextItem { textAction: "copy"; labelKey: "commandCopy"; shortcut: bar.ctrl("C") }
        TextItem { textAction: "paste"; labelKey: "commandPaste"; shortcut: bar.ctrl("V") }
        TextItem { textAction: "selectAll"; labelKey: "commandSelectAll"; shortcut: bar.ctrl("A") }
        MenuSeparator {}
        CommandItem { command: "find" }
    }
    BarMenu {
        objectName: "menu-view"
        title: L10n.menuView
        CommandItem { command: "collection" }
        CommandItem { command: "shelves" }
        CommandItem { command: "wishlist" }
        MenuSeparator {}
        CommandItem { command: "back" }
        MenuSeparator {}
        CommandItem { command: "fullScreen" }
    }
    BarMenu {
        objectName: "menu-help"
        title: L10n.menuHelp
        CommandItem { command: "help" }
        CommandItem { command: "shortcuts" }
    }
}
