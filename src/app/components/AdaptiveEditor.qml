import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvale

// An editor that returns a value: a modal dialog with Cancel and Save from a window 700 wide,
// else a bottom sheet with Save in its header. The body is made when it opens and dropped when it
// closes; Save (also the save key) reports `saved`, every other way out `dismissed`.
//     AdaptiveEditor { title: ...; saveKey: "copy-save"; body: Component { ... } }
//     editor.open()
Item {
    id: editor

    property string title
    property string saveKey
    property Component body
    property real dialogWidth: 520
    // "dialog" or "sheet", chosen when it opens.
    property string mode: ""
    property bool done: false

    signal saved()
    signal dismissed()

    function open() {
        const window = editor.Window.window
        done = false
        mode = window && window.width < 700 ? "sheet" : "dialog"
        if (mode === "dialog")
            dialog.open()
        else
            sheet.open()
    }
    function save() {
        if (done)
            return
        done = true
        saved()
        dialog.close()
        sheet.close()
    }
    function finish() {
        if (!done) {
            done = true
            dismissed()
        }
        mode = ""
    }

    ScreenKeys {
        visible: editor.mode !== ""
        save: editor.mode !== "" ? function() { editor.save() } : null
    }

    Dialog {
        id: dialog
        objectName: editor.saveKey + "-dialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(editor.dialogWidth + leftPadding + rightPadding, parent ? parent.width - 48 : editor.dialogWidth)
        height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
        title: editor.title
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: editor.finish()
        // The theme's title bar takes this colour, so it does not stand out from the body.
        Material.background: Theme.colors.surfaceContainerHigh

        background: Rectangle {
            radius: Theme.largeRadius
            color: Theme.colors.surfaceContainerHigh
        }

        // Held outside the deferred content property, which allows no ids: the body keeps clear of
        // the scroll bar.
        contentItem: dialogFlick
        readonly property Item dialogFlick: Flickable {
            implicitHeight: dialogBody.implicitHeight
            contentHeight: dialogBody.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: dialogScroll }
            Loader {
                id: dialogBody
                // The fields keep clear of the scroll bar when they scroll.
                width: parent.width - (dialogScroll.size < 1 ? dialogScroll.width : 0)
                active: editor.mode === "dialog"
                sourceComponent: editor.body
            }
        }

        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: editor.saveKey + "-cancel"
                kind: "text"
                text: L10n.commonCancel
                Layout.bottomMargin: 12
                onClicked: dialog.close()
            }
            ActionButton {
                objectName: editor.mode === "dialog" ? editor.saveKey : ""
                kind: "filled"
                text: L10n.commonSave
                Layout.rightMargin: 16
                Layout.bottomMargin: 12
                onClicked: editor.save()
            }
        }
    }

    BottomSheet {
        id: sheet
        objectName: editor.saveKey + "-sheet"
        title: editor.title
        actionLabel: L10n.commonSave
        actionKey: editor.mode === "sheet" ? editor.saveKey : ""
        onAction: editor.save()
        onClosed: editor.finish()

        Flickable {
            width: parent.width
            height: Math.min(contentHeight, (sheet.parent ? sheet.parent.height : 600) * 0.9 - 90)
            implicitHeight: height
            contentHeight: sheetBody.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Loader {
                id: sheetBody
                x: 20
                width: parent.width - 40
                active: editor.mode === "sheet"
                sourceComponent: editor.body
            }
        }
    }
}
