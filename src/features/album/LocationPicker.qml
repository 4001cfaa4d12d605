pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Where a copy stands, chosen on a drawing: shelf chips, the shown shelf's compartments, a line
// naming the choice and, for hand-ordered compartments, the position. Every choice goes out
// through `changed`; the owner sets `compartmentId` and `position` back.
ColumnLayout {
    id: picker

    property var compartmentId: null
    property var position: null
    property string shelfId
    property bool withPosition: true

    signal changed(var compartmentId, var position)

    spacing: 12

    LocationPickerModel {
        id: vm
        app: App
        compartmentId: picker.compartmentId
        position: picker.position
        preferredShelfId: picker.shelfId
        withPosition: picker.withPosition
        onChosen: (compartment, position) => picker.changed(compartment, position)
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        ChoiceChip {
            objectName: "location-none"
            text: L10n.commonNoLocation
            selected: vm.noShelfShown
            onClicked: vm.chooseNone()
        }
        Repeater {
            model: vm.shelves
            delegate: ChoiceChip {
                id: chip
                required property string shelfId
                required property string shelfName
                required property color shelfColor
                required property bool shown
                objectName: "location-shelf-" + shelfId
                text: shelfName
                dotColor: shelfColor
                selected: shown
                onClicked: vm.chooseShelf(chip.shelfId)
            }
        }
        ChoiceChip {
            objectName: "location-new-shelf"
            visible: EntryPoints.revision >= 0 && EntryPoints.has("showShelfDialog")
            text: L10n.copyLocationNewShelf
            leadingIcon: "add"
            onClicked: EntryPoints.handler("showShelfDialog")(picker, {}, id => {
                if (id)
                    vm.showShelf(id)
            })
        }
    }

    Item {
        objectName: "location-diagram-" + vm.shownShelfId
        visible: !vm.noShelfShown && vm.shownShelfHasCompartments
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? ShelfDrawing.heightFor(vm.shownShelf, width, vm.diagramFallback) : 0
        ShelfDiagram {
            anchors.fill: parent
            shelf: vm.shownShelf
            alignment: Qt.AlignTop | Qt.AlignHCenter
            selectedCompartmentId: vm.selectedCompartmentId
            onCompartmentTapped: id => vm.chooseCompartment(id)
        }
    }

    Label {
        visible: !vm.noShelfShown && !vm.shownShelfHasCompartments
        Layout.fillWidth: true
        text: L10n.copyLocationShelfEmpty
        wrapMode: Text.Wrap
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }

    Label {
        objectName: "location-selected"
        visible: !vm.noShelfShown
        Layout.fillWidth: true
        text: vm.statusText
        wrapMode: Text.Wrap
        font: vm.statusChosen ? Theme.type.titleSmall : Theme.type.bodySmall
        color: vm.statusChosen ? Theme.colors.onSurface : Theme.colors.onSurfaceVariant
    }

    // Names the field once it holds a number and its placeholder is gone.
    Label {
        visible: vm.positionOffered && positionField.text !== ""
        Layout.fillWidth: true
        Layout.bottomMargin: -12
        text: L10n.copyLocationPosition
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }
    TextField {
        id: positionField
        objectName: "location-position"
        visible: vm.positionOffered
        Layout.fillWidth: true
        placeholderText: L10n.copyLocationPosition
        inputMethodHints: Qt.ImhDigitsOnly
        text: vm.positionText
        onTextEdited: vm.typePosition(text)
    }
}
