pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Picks an ordered list of compartments: the order of tapping is the order of filling.
//     picker.openWith(title, prepare, done)   prepare(model) starts the choice; done(ids) on Apply,
// possibly with an empty list; Cancel and dismissing report nothing.
Dialog {
    id: dialog

    property var whenApplied: null
    readonly property alias model: pickerModel

    objectName: "compartment-picker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 32)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 32)
    modal: true
    closePolicy: Popup.CloseOnEscape

    CompartmentPickerModel { id: pickerModel }

    function openWith(title, prepare, done) {
        dialog.title = title
        prepare(pickerModel)
        whenApplied = done || null
        open()
    }

    onClosed: whenApplied = null

    Flickable {
        id: body
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: body }

        ColumnLayout {
            id: column
            width: body.width
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: pickerModel.hasSlots ? L10n.sortingPickerHint : L10n.sortingPickerNoShelves
                wrapMode: Text.Wrap
                font.pixelSize: pickerModel.hasSlots ? 12 : 14
                color: Theme.colors.onSurfaceVariant
            }
            Repeater {
                model: pickerModel
                delegate: ListRow {
                    id: slotRow
                    required property string slotId
                    required property string label
                    required property string subtitle
                    required property int place
                    objectName: "slot-" + slotId
                    Layout.fillWidth: true
                    title: label
                    subtitle: slotRow.subtitle
                    titleLines: 2
                    subtitleLines: 2
                    leadingData: [
                        Rectangle {
                            objectName: "slot-place-" + slotRow.slotId
                            width: 24
                            height: 24
                            radius: 12
                            color: slotRow.place > 0 ? Theme.colors.primary : "transparent"
                            border.width: slotRow.place > 0 ? 0 : 2
                            border.color: Theme.colors.onSurfaceVariant
                            Label {
                                anchors.centerIn: parent
                                visible: slotRow.place > 0
                                text: slotRow.place
                                font.pixelSize: 12
                                font.weight: Font.Bold
                                color: Theme.colors.onPrimary
                            }
                        }
                    ]
                    onClicked: pickerModel.toggle(slotId)
                }
            }
        }
    }

    footer: DialogButtonBox {
        ActionButton {
            objectName: "picker-clear"
            visible: pickerModel.chosen.length > 0
            kind: "text"
            text: L10n.sortingPickerNone
            onClicked: pickerModel.clear()
        }
        ActionButton {
            objectName: "picker-cancel"
            kind: "text"
            text: L10n.commonCancel
            onClicked: dialog.close()
        }
        ActionButton {
            objectName: "picker-save"
            text: L10n.sortingApply
            onClicked: {
                const done = dialog.whenApplied
                const chosen = pickerModel.chosen
                dialog.whenApplied = null
                dialog.close()
                if (done)
                    done(chosen)
            }
        }
    }
}
