import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Adds one compartment to a shelf or edits one. A failed save stays open with the reason and can
// be saved again.
//     dialog.openWith(prepare)   prepare(model) readies the model
Dialog {
    id: dialog

    readonly property alias model: compartmentModel

    objectName: "compartment-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(560, (parent ? parent.width : 560) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: compartmentModel.isNew ? L10n.compartmentNewTitle : L10n.compartmentEditTitle

    CompartmentDialogModel {
        id: compartmentModel
        onSaved: dialog.close()
    }

    function openWith(prepare) {
        prepare(compartmentModel)
        open()
    }

    onOpened: nameField.forceActiveFocus()

    // A single content child sizes the dialog like a content item would, without deferring it.
    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        TextField {
            id: nameField
            objectName: "compartment-name"
            Layout.fillWidth: true
            placeholderText: L10n.shelfNameLabel
            text: compartmentModel.name
            onTextEdited: compartmentModel.name = text
        }
        Label {
            visible: compartmentModel.nameError !== ""
            text: compartmentModel.nameError
            color: Theme.colors.error
            font.pixelSize: 12
        }
        TextField {
            objectName: "compartment-description"
            Layout.fillWidth: true
            placeholderText: L10n.shelfDescriptionLabel
            text: compartmentModel.description
            onTextEdited: compartmentModel.description = text
        }
        SectionHeader {
            Layout.fillWidth: true
            title: L10n.compartmentInnerSizeTitle
        }
        CompartmentSpecFields {
            Layout.fillWidth: true
            visible: compartmentModel.spec !== null
            spec: compartmentModel.spec
            keyPrefix: "compartment-spec"
            onEdited: size => compartmentModel.specChanged(size)
        }
        Label {
            objectName: "compartment-save-error"
            visible: compartmentModel.saveError !== ""
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: compartmentModel.saveError
            color: Theme.colors.error
        }
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "compartment-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: dialog.close()
        }
        ActionButton {
            objectName: "compartment-save"
            text: L10n.commonSave
            onClicked: compartmentModel.save()
        }
    }
}
