pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The copies of the edition with their places, the button that adds one, and the album's other
// pressings.
ColumnLayout {
    id: section

    required property AlbumCopiesModel copies

    signal go(string location)

    spacing: 8

    function addCopy() {
        copyEditor.draft = copies.newCopyDraft()
        copyEditor.open()
    }
    function changeLocation(copyId: string, compartmentId: var, position: var) {
        locationEditor.copyId = copyId
        locationEditor.compartmentId = compartmentId === undefined ? null : compartmentId
        locationEditor.position = position === undefined ? null : position
        locationEditor.open()
    }

    RowLayout {
        Layout.fillWidth: true
        SectionHeader {
            Layout.fillWidth: true
            title: L10n.msg.albumCopyCount(section.copies.count)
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
        model: section.copies
        delegate: CopyCard {
            id: card
            Layout.fillWidth: true
            copies: section.copies
            onOpenShelf: location => section.go(location)
            onChangeLocation: section.changeLocation(card.copyId, card.compartmentId, card.position)
        }
    }

    SectionHeader {
        visible: section.copies.otherPressings.count > 0
        Layout.fillWidth: true
        title: L10n.albumOtherPressings
    }
    Repeater {
        model: section.copies.otherPressings
        delegate: ListRow {
            required property string editionId
            required property string summary
            required property int index
            objectName: "other-pressing-" + index
            Layout.fillWidth: true
            title: summary
            onClicked: section.go("/collection/album/" + editionId)
        }
    }

    CopyEditor {
        id: copyEditor
        title: L10n.copyAddTitle
        onDone: result => {
            if (result)
                section.copies.addCopy(result)
        }
    }
    LocationEditor {
        id: locationEditor
        property string copyId
        onDone: result => {
            if (result)
                section.copies.placeCopy(copyId, result.compartmentId, result.position)
        }
    }
}
