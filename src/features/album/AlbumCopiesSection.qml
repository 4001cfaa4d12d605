pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The copies of the edition with their places, the button that adds one, and the album's other
// pressings.
ColumnLayout {
    id: section

    required property AlbumDetailModel vm

    signal go(string location)

    spacing: 8

    function addCopy() {
        copyEditor.draft = vm.newCopyDraft()
        copyEditor.open()
    }
    function changeLocation(index) {
        const copy = vm.copies[index]
        locationEditor.copyIndex = index
        locationEditor.compartmentId = copy.compartmentId === undefined ? null : copy.compartmentId
        locationEditor.position = copy.position === undefined ? null : copy.position
        locationEditor.open()
    }

    RowLayout {
        Layout.fillWidth: true
        SectionHeader {
            Layout.fillWidth: true
            title: L10n.msg.albumCopyCount(section.vm.copies.length)
        }
        ActionButton {
            objectName: "copy-add"
            Layout.topMargin: 14
            kind: "text"
            iconName: "add"
            text: L10n.copyAddButton
            onClicked: section.addCopy()
        }
    }

    Repeater {
        model: section.vm.copies
        delegate: CopyCard {
            required property var modelData
            Layout.fillWidth: true
            copy: modelData
            vm: section.vm
            onOpenShelf: location => section.go(location)
            onChangeLocation: section.changeLocation(index)
        }
    }

    SectionHeader {
        visible: section.vm.otherPressings.length > 0
        Layout.fillWidth: true
        title: L10n.albumOtherPressings
    }
    Repeater {
        model: section.vm.otherPressings
        delegate: ListRow {
            required property var modelData
            required property int index
            objectName: "other-pressing-" + index
            Layout.fillWidth: true
            title: modelData.text
            onClicked: section.go("/collection/album/" + modelData.id)
        }
    }

    CopyEditor {
        id: copyEditor
        title: L10n.copyAddTitle
        onDone: result => {
            if (result)
                section.vm.addCopy(result)
        }
    }
    LocationEditor {
        id: locationEditor
        property int copyIndex: -1
        onDone: result => {
            if (result)
                section.vm.placeCopy(copyIndex, result.compartmentId, result.position)
        }
    }
}
