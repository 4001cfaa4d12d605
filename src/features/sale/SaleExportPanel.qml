import QtQuick
import QtQuick.Controls
import Quorvale

// The sale list panel for a list of editions: a dialog of at most 560 × 720 from a window 700
// wide, else a bottom sheet over the whole window. Its body is made when it opens and dropped
// when it closes; a saved export closes it.
//     SaleExportPanel { editionIds: ids; onClosed: ... }   panel.open()
Item {
    id: panel

    property alias editionIds: vm.editionIds
    // "dialog" or "sheet" while open, chosen when it opens.
    property string mode: ""
    readonly property SaleExportModel model: vm

    signal closed()

    function open() {
        const window = panel.Window.window
        mode = window && window.width < 700 ? "sheet" : "dialog"
        if (mode === "dialog")
            dialog.open()
        else
            sheet.open()
    }
    function close() {
        dialog.close()
        sheet.close()
    }
    function finish() {
        if (mode === "")
            return
        mode = ""
        vm.close()
        closed()
    }

    SaleExportModel {
        id: vm
        app: App
        onFinished: panel.close()
    }

    Component {
        id: bodyComponent
        SaleExportBody {
            model: vm // qmllint disable unqualified
        }
    }

    Dialog {
        id: dialog
        objectName: "sale-dialog"
        parent: Overlay.overlay
        modal: true
        anchors.centerIn: parent
        width: Math.min(560, parent ? parent.width - 48 : 560)
        height: Math.min(implicitHeight, 720, parent ? parent.height - 48 : 720)
        title: L10n.saleTitle
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: panel.finish()

        background: Rectangle {
            radius: Theme.largeRadius
            color: Theme.colors.surfaceContainerHigh
        }

        contentItem: Flickable { // qmllint disable deferred-property-id
            id: dialogFlick
            implicitHeight: dialogBody.implicitHeight
            contentHeight: dialogBody.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusScroller { flickable: dialogFlick }
            Loader {
                id: dialogBody
                width: parent.width
                active: panel.mode === "dialog"
                sourceComponent: bodyComponent
            }
        }

        footer: Item {
            implicitHeight: closeButton.implicitHeight + 12
            ActionButton {
                id: closeButton
                objectName: "sale-close"
                anchors.right: parent.right
                anchors.rightMargin: 16
                kind: "text"
                text: L10n.commonClose
                onClicked: dialog.close()
            }
        }
    }

    BottomSheet {
        id: sheet
        objectName: "sale-sheet"
        title: L10n.saleTitle
        // Above the on-screen keyboard where there is one.
        bottomMargin: Qt.inputMethod.keyboardRectangle.height // qmllint disable
        onClosed: panel.finish()

        Flickable {
            id: sheetFlick
            width: parent.width
            height: Math.min(contentHeight, (sheet.parent ? sheet.parent.height : 600) * 0.9 - 90)
            implicitHeight: height
            contentHeight: sheetBody.implicitHeight + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            FocusScroller { flickable: sheetFlick }
            Loader {
                id: sheetBody
                x: 20
                width: parent.width - 40
                active: panel.mode === "sheet"
                sourceComponent: bodyComponent
            }
        }
    }
}
