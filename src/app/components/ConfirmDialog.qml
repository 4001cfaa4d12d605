import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A title, a message and two actions: Cancel and a filled confirm button, on the error colour
// when the action is destructive.
Dialog {
    id: dialog
    objectName: "confirm-dialog"

    property string message
    property string confirmLabel: L10n.commonDelete
    property bool destructive: true
    property string confirmKey: "confirm-ok"

    signal confirmed()
    signal cancelled()

    modal: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        radius: Theme.largeRadius
        color: Theme.colors.surfaceContainerHigh
    }

    Label {
        width: parent.width
        text: dialog.message
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        ActionButton {
            objectName: "confirm-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: { dialog.cancelled(); dialog.close() }
        }
        ActionButton {
            objectName: dialog.confirmKey
            kind: "filled"
            text: dialog.confirmLabel
            tint: dialog.destructive ? Theme.colors.error : Theme.colors.primary
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            onClicked: { dialog.confirmed(); dialog.close() }
        }
    }
}
