import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Asks after a cover shot whether the back should be photographed too. `answered(true)` for the
// back, `answered(false)` for skipping and for any other way of closing. A tap beside it does not
// close it. Open with `ask(frontUrl)`.
Dialog {
    id: prompt

    property url front
    property bool answeredOnce: false

    signal answered(bool shootBack)

    function ask(frontUrl) {
        front = frontUrl
        answeredOnce = false
        open()
    }

    function answer(shootBack) {
        if (answeredOnce)
            return
        answeredOnce = true
        close()
        answered(shootBack)
    }

    objectName: "back-prompt"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 24
    onClosed: answer(false)

    ColumnLayout {
        width: parent.width
        spacing: 14
        Item {
            Layout.preferredWidth: 96
            Layout.preferredHeight: 96
            Layout.alignment: Qt.AlignHCenter
            RoundedImage {
                id: thumb
                anchors.fill: parent
                source: prompt.front
                radius: 8
                decodeWidth: 192
            }
            Icon {
                anchors.centerIn: parent
                visible: !thumb.ready
                name: "album"
                size: 48
                color: Theme.colors.onSurfaceVariant
            }
        }
        Label {
            text: L10n.captureBackPromptTitle
            font: Theme.type.titleLarge
            color: Theme.colors.onSurface
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            text: L10n.captureBackPromptBody
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Flow {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true
            ActionButton {
                objectName: "back-prompt-shoot"
                kind: "filled"
                iconName: "photo_camera"
                text: L10n.scanShootBack
                onClicked: prompt.answer(true)
                FocusRing {}
            }
            ActionButton {
                objectName: "back-prompt-skip"
                kind: "text"
                text: L10n.captureBackPromptSkip
                onClicked: prompt.answer(false)
                FocusRing {}
            }
        }
    }
}
