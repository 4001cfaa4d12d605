import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Adds, edits or deletes a main genre.
//     dialog.openFor(genre, done)   genre: {id, name, aliases} or null; done(result, id, name, aliases)
// with result "save" or "delete"; dismissing reports nothing.
Dialog {
    id: dialog

    property string genreId
    property var whenFinished: null

    objectName: "genre-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: genreId === "" ? L10n.genreAddTitle : L10n.genreEditTitle

    function openFor(genre, done) {
        genreId = genre && genre.id ? genre.id : ""
        nameField.text = genre && genre.name ? genre.name : ""
        aliasesField.text = genre && genre.aliases ? genre.aliases : ""
        whenFinished = done || null
        open()
    }
    function finish(result) {
        const done = whenFinished
        whenFinished = null
        close()
        if (done)
            done(result, genreId, nameField.text, aliasesField.text)
    }

    onOpened: nameField.forceActiveFocus()
    onClosed: whenFinished = null

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            text: L10n.genreNameLabel
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
        TextField {
            id: nameField
            objectName: "genre-name"
            Layout.fillWidth: true
            placeholderText: L10n.genreNameHint
            inputMethodHints: Qt.ImhNone
            onAccepted: dialog.finish("save")
        }
        Label {
            text: L10n.genreAliasesLabel
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
            Layout.topMargin: 8
        }
        TextArea {
            id: aliasesField
            objectName: "genre-aliases"
            Layout.fillWidth: true
            Layout.minimumHeight: 40
            Layout.maximumHeight: 96
            placeholderText: L10n.genreAliasesHint
            wrapMode: TextEdit.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: L10n.genreAliasesHelper
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "genre-delete"
            visible: dialog.genreId !== ""
            kind: "text"
            tint: Theme.colors.error
            text: L10n.commonDelete
            onClicked: dialog.finish("delete")
        }
        ActionButton {
            objectName: "genre-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: dialog.close()
        }
        ActionButton {
            objectName: "genre-save"
            text: L10n.commonSave
            onClicked: dialog.finish("save")
        }
    }
}
