pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Creates a shelf with its compartments, or edits a shelf and the inner sizes of all its
// compartments. Rows after the first follow the first until they are changed themselves. A failed
// save stays open with the reason and can be tried again.
//     dialog.openWith(prepare, done)   prepare(model) readies the model; done(shelfId) after a save
Dialog {
    id: dialog

    property var onSaved: null
    readonly property alias model: shelfModel

    objectName: "shelf-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, (parent ? parent.width : 640) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: shelfModel.isNew ? L10n.shelfNew : L10n.shelfEditTitle

    ShelfDialogModel {
        id: shelfModel
        onSaved: shelfId => {
            const done = dialog.onSaved
            dialog.onSaved = null
            dialog.close()
            if (done)
                done(shelfId)
        }
    }

    function openWith(prepare, done) {
        prepare(shelfModel)
        onSaved = done || null
        open()
    }

    onOpened: nameField.forceActiveFocus()

    // A single content child sizes the dialog like a content item would, without deferring it.
    Flickable {
        id: body
        anchors.fill: parent
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: body }

        ColumnLayout {
            id: form
            width: body.width - 12
            spacing: 12

            TextField {
                id: nameField
                objectName: "shelf-name"
                Layout.fillWidth: true
                placeholderText: L10n.shelfNameLabel + " – " + L10n.shelfNameHint
                text: shelfModel.form.name
                onTextEdited: shelfModel.form.name = text
            }
            Label {
                objectName: "shelf-name-error"
                visible: shelfModel.form.nameError !== ""
                text: shelfModel.form.nameError
                color: Theme.colors.error
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                TextField {
                    objectName: "shelf-room"
                    Layout.fillWidth: true
                    placeholderText: L10n.shelfRoomLabel
                    text: shelfModel.form.room
                    onTextEdited: shelfModel.form.room = text
                }
                TextField {
                    objectName: "shelf-description"
                    Layout.fillWidth: true
                    placeholderText: L10n.shelfDescriptionLabel
                    text: shelfModel.form.description
                    onTextEdited: shelfModel.form.description = text
                }
            }
            Flow {
                objectName: "shelf-palette"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: shelfModel.colors.palette
                    delegate: Rectangle {
                        id: swatch
                        required property color fill
                        required property int index
                        objectName: "shelf-color-" + index
                        width: 32
                        height: 32
                        radius: 16
                        color: fill
                        border.width: shelfModel.colors.paletteIndex === index ? 3 : 0
                        border.color: Theme.colors.onSurface
                        activeFocusOnTab: true
                        Accessible.role: Accessible.RadioButton
                        Accessible.checked: shelfModel.colors.paletteIndex === index
                        Keys.onSpacePressed: shelfModel.colors.selectColor(index)
                        TapHandler { onTapped: shelfModel.colors.selectColor(swatch.index) }
                        FocusRing {}
                    }
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 8
                Label {
                    visible: shelfModel.isNew
                    text: L10n.shelfCompartmentCountLabel
                    color: Theme.colors.onSurfaceVariant
                }
                TextField {
                    objectName: "shelf-count"
                    visible: shelfModel.isNew
                    Layout.preferredWidth: 64
                    ToolTip.visible: hovered || activeFocus
                    ToolTip.text: L10n.shelfCompartmentCountLabel
                    text: shelfModel.form.count
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: shelfModel.form.count = text
                }
                Label {
                    objectName: "shelf-columns-label"
                    text: L10n.shelfColumnsLabel
                    color: Theme.colors.onSurfaceVariant
                }
                TextField {
                    objectName: "shelf-columns"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 64
                    placeholderText: L10n.shelfColumnsHint
                    Accessible.name: L10n.shelfColumnsLabel
                    text: shelfModel.form.columns
                    inputMethodHints: Qt.ImhDigitsOnly
                    onTextEdited: shelfModel.form.columns = text
                }
                Label {
                    objectName: "shelf-columns-helper"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: L10n.shelfColumnsHelper
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                }
            }
            Label {
                objectName: "shelf-count-error"
                visible: text !== ""
                text: shelfModel.form.countError !== "" && shelfModel.form.columnsError !== ""
                      ? shelfModel.form.countError + " · " + shelfModel.form.columnsError
                      : shelfModel.form.countError + shelfModel.form.columnsError
                color: Theme.colors.error
                font.pixelSize: 12
            }

            SectionHeader {
                visible: shelfModel.compartments.count > 0
                Layout.fillWidth: true
                title: L10n.shelfInnerSizesTitle
            }
            Label {
                visible: shelfModel.compartments.count > 1
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: L10n.shelfInnerSizesHint
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
            }
            Repeater {
                model: shelfModel.compartments.count
                delegate: ColumnLayout {
                    id: row
                    required property int index
                    readonly property SpecController modelData: shelfModel.compartments.row(index)
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: row.modelData.name
                        font.weight: Font.DemiBold
                    }
                    CompartmentSpecFields {
                        visible: row.modelData !== null
                        Layout.fillWidth: true
                        spec: row.modelData
                        keyPrefix: "spec-" + row.index
                        linkedText: row.modelData.linked ? shelfModel.compartments.linkedText(row.modelData) : ""
                        canRelink: row.index > 0 && !row.modelData.linked
                        onEdited: size => shelfModel.compartments.rowChanged(row.modelData, size)
                        onRelink: shelfModel.compartments.relink(row.modelData)
                    }
                }
            }
            Label {
                objectName: "shelf-save-error"
                visible: shelfModel.saveError !== ""
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: shelfModel.saveError
                color: Theme.colors.error
            }
        }
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "shelf-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: {
                dialog.onSaved = null
                dialog.close()
            }
        }
        ActionButton {
            objectName: "shelf-save"
            enabled: !shelfModel.saving
            text: shelfModel.isNew ? L10n.shelfCreateAction : L10n.commonSave
            onClicked: shelfModel.save()
        }
    }
}
