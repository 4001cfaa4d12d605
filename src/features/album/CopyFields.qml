pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The fields of one copy: location, grades, purchase, rating and notes. Every change announces a
// whole new draft through `edited`; nothing is announced before the first change.
ColumnLayout {
    id: fields

    property var draft: ({})
    readonly property CopyFieldsModel model: vm

    signal edited(var draft)

    spacing: 8

    CopyFieldsModel {
        id: vm
        initial: fields.draft
        onDraftChanged: if (fieldsReady) fields.edited(vm.draft)
        property bool fieldsReady: false
        Component.onCompleted: fieldsReady = true
    }

    component Heading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        font: Theme.type.titleSmall
        color: Theme.colors.onSurface
    }

    Heading { text: L10n.copyLocation }
    LocationPicker {
        Layout.fillWidth: true
        compartmentId: vm.compartmentId
        position: vm.position
        withPosition: true
        onChanged: (compartment, position) => vm.setLocation(compartment, position)
    }

    Heading { text: L10n.copyCondition }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Label { text: L10n.copyMediaCondition; font: Theme.type.bodySmall; color: Theme.colors.onSurfaceVariant }
            ComboBox {
                objectName: "copy-media-condition"
                Layout.fillWidth: true
                model: vm.conditions
                currentIndex: vm.mediaIndex
                onActivated: index => vm.setMediaIndex(index)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Label { text: L10n.copySleeveCondition; font: Theme.type.bodySmall; color: Theme.colors.onSurfaceVariant }
            ComboBox {
                objectName: "copy-sleeve-condition"
                Layout.fillWidth: true
                model: vm.conditions
                currentIndex: vm.sleeveIndex
                onActivated: index => vm.setSleeveIndex(index)
            }
        }
    }

    Heading { text: L10n.copyPurchase }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        TextField {
            objectName: "copy-price"
            width: 140
            placeholderText: L10n.copyPrice
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            Component.onCompleted: text = vm.priceText
            onTextEdited: vm.setPriceText(text)
        }
        ComboBox {
            objectName: "copy-currency"
            width: 104
            model: vm.currencies
            currentIndex: vm.currencyIndex
            Accessible.name: L10n.copyCurrency
            onActivated: index => vm.setCurrency(vm.currencies[index])
        }
        ActionButton {
            objectName: "copy-date"
            kind: "outlined"
            iconName: "calendar_today"
            text: vm.dateText
            onClicked: datePicker.pick(vm.pickerDate)
        }
    }
    EntryField {
        objectName: "copy-seller"
        Layout.fillWidth: true
        placeholderText: L10n.copySeller
        Component.onCompleted: text = vm.seller
        onTextEdited: vm.setSeller(text)
    }

    Heading { text: L10n.copyRating }
    Row {
        spacing: 0
        Repeater {
            model: 5
            delegate: ToolButton {
                id: starButton
                required property int index
                readonly property int star: index + 1
                objectName: "copy-rating-" + star
                Accessible.name: L10n.msg.copyRatingStars(star)
                ToolTip.visible: hovered
                ToolTip.text: L10n.msg.copyRatingStars(star)
                contentItem: Icon {
                    name: vm.rating >= starButton.star ? "star" : "star_border"
                    color: "#F5A623"
                }
                onClicked: vm.tapStar(star)
            }
        }
    }

    TextArea {
        objectName: "copy-notes"
        Layout.fillWidth: true
        Layout.minimumHeight: 64
        Layout.maximumHeight: 140
        placeholderText: L10n.copyNotes
        wrapMode: TextEdit.Wrap
        Component.onCompleted: text = vm.notes
        onTextChanged: if (activeFocus) vm.setNotes(text)
    }

    DatePicker {
        id: datePicker
        onPicked: date => vm.setPurchaseDate(date)
    }
}
