import QtQuick
import QtQuick.Controls
import Quorvale

// A field for a barcode, typed or sent by a scanner that types like a keyboard. Enter and the
// arrow button hand the trimmed text to `submitted` and empty the field; whether it is a valid
// code is the receiver's to decide.
TextField {
    id: field

    property bool autofocus: false

    signal submitted(string code)

    function submit() {
        const code = field.text.trim()
        if (code === "")
            return
        field.text = ""
        field.submitted(code)
    }

    objectName: "barcode-input"
    placeholderText: L10n.scanBarcodeLabel
    Accessible.name: L10n.scanBarcodeLabel
    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
    leftPadding: 40
    rightPadding: 44
    focus: autofocus
    Component.onCompleted: if (autofocus) forceActiveFocus()
    onAccepted: submit()

    Icon {
        name: "qr_code_scanner"
        size: 20
        color: Theme.colors.onSurfaceVariant
        x: 12
        anchors.verticalCenter: parent.verticalCenter
    }
    ToolButton {
        objectName: "barcode-submit"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        focusPolicy: Qt.NoFocus
        Accessible.name: L10n.commonSearch
        ToolTip.visible: hovered
        ToolTip.text: L10n.commonSearch
        contentItem: Icon { name: "arrow_forward"; size: 20; color: Theme.colors.primary }
        onClicked: field.submit()
    }
}
