import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The one-line text prompt of the settings screen and the introduction:
//     prompt.ask(title, initialText, obscure, answer => { ... })
// `answer` gets the entered text (not trimmed), or null when the prompt was cancelled or closed
// any other way.
Dialog {
    id: prompt

    property var pending: null
    property string answerText: ""
    property bool confirmed: false

    objectName: "text-prompt"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function ask(title, initialText, obscure, answer) {
        prompt.title = title
        field.text = initialText || ""
        field.echoMode = obscure ? TextInput.Password : TextInput.Normal
        pending = answer
        confirmed = false
        open()
    }

    function accept() {
        answerText = field.text
        confirmed = true
        close()
    }

    onOpened: field.forceActiveFocus()
    onClosed: {
        const answer = pending
        pending = null
        if (answer)
            answer(confirmed ? answerText : null)
    }

    // A single content child sizes the dialog like a content item would, without deferring it.
    TextField {
        id: field
        anchors.fill: parent
        objectName: "prompt-field"
        implicitWidth: 400
        passwordCharacter: "\u2022"
        inputMethodHints: echoMode === TextInput.Password ? Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone
        onAccepted: prompt.accept()
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "prompt-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: prompt.close()
        }
        ActionButton {
            objectName: "prompt-ok"
            text: L10n.settingsOk
            onClicked: prompt.accept()
        }
    }
}
