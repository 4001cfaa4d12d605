pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The sort button of the collection header: a menu of the six sort orders with the current one
// checked, and the direction.
ToolButton {
    id: button

    property string sort: "artist"
    property bool descending: false

    signal chosen(string sort, bool descending)

    readonly property var orders: [
        {name: "artist", label: L10n.appCollectionSortArtist},
        {name: "genre", label: L10n.appCollectionSortGenre},
        {name: "title", label: L10n.appCollectionSortTitle},
        {name: "year", label: L10n.appCollectionSortYear},
        {name: "added", label: L10n.appCollectionSortAdded},
        {name: "recordLabel", label: L10n.appCollectionSortLabel}
    ]

    objectName: "collection-sort"
    ToolTip.visible: hovered
    ToolTip.text: L10n.collectionSort
    Accessible.name: L10n.collectionSort
    contentItem: Icon { name: "sort"; size: 22; color: Theme.colors.onSurfaceVariant }
    onClicked: menu.open()

    FittingMenu {
        id: menu
        objectName: "sort-menu"
        y: button.height

        Repeater {
            model: button.orders
            delegate: CheckedMenuItem {
                required property var modelData
                objectName: "sort-" + modelData.name
                text: modelData.label
                marked: modelData.name === button.sort
                onTriggered: button.chosen(modelData.name, button.descending)
            }
        }
        MenuSeparator {}
        CheckedMenuItem {
            objectName: "sort-desc"
            text: L10n.collectionSortDescending
            marked: button.descending
            onTriggered: button.chosen(button.sort, !button.descending)
        }
    }
}
