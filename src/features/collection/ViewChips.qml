pragma ComponentBehavior: Bound
import QtQuick
import Quorvale

// One choice chip per view of the collection, in their order; the current one selected.
ChipStrip {
    id: chips

    property string current: "all"

    signal chosen(string name)

    spacing: 8

    Repeater {
        model: [
            {name: "all", label: L10n.collectionViewAll},
            {name: "vinyl", label: L10n.collectionViewVinyl},
            {name: "vinylLp", label: L10n.collectionViewVinylLp},
            {name: "vinylEp", label: L10n.collectionViewVinylEp},
            {name: "cd", label: L10n.collectionViewCds},
            {name: "artists", label: L10n.collectionViewArtists},
            {name: "albums", label: L10n.collectionViewAlbums},
            {name: "recent", label: L10n.collectionViewRecent},
            {name: "unlocated", label: L10n.collectionViewUnlocated},
            {name: "duplicates", label: L10n.collectionViewDuplicates}
        ]
        delegate: ChoiceChip {
            required property var modelData
            objectName: "view-" + modelData.name
            text: modelData.label
            selected: chips.current === modelData.name
            onClicked: chips.chosen(modelData.name)
        }
    }
}
