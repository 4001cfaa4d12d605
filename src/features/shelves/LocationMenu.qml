pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The compartments copies can be sent to, under a caption naming the copies: flat under shelf
// captions, or one submenu per shelf when there are many. The current compartment is ticked and
// cannot be chosen.
//     menu.show(parentItem, x, y, caption)   chosen(compartmentId) follows a choice
Menu {
    id: menu

    required property LocationMenuModel entries
    property string caption
    // The entries are made the first time the menu opens: a screen that never shows it does not
    // pay for an item per compartment of every shelf.
    property bool built: false
    signal chosen(string compartmentId)

    objectName: "location-menu"
    onAboutToShow: built = true

    function show(anchor, x, y, captionText) {
        caption = captionText
        popup(anchor, x, y)
    }

    MenuCaption {
        objectName: "location-menu-caption"
        visible: menu.caption !== ""
        height: visible ? implicitHeight : 0
        label: menu.caption
    }
    MenuSeparator { visible: menu.caption !== ""; height: visible ? implicitHeight : 0 }

    Instantiator {
        active: menu.built
        model: menu.entries
        delegate: QtObject {
            id: entry
            required property string kind
            required property string key
            required property string label
            required property color shelfColor
            required property string trailing
            required property bool current
            required property string compartmentId
            required property LocationMenuModel children
            property var item: null
        }
        onObjectAdded: (index, object) => {
            const entry = object as QtObject
            const made = entry.kind === "caption" ? captionItem.createObject(null, {label: entry.label, shelfColor: entry.shelfColor, objectName: entry.key})
                       : entry.kind === "submenu" ? subMenu.createObject(null, {title: entry.label, entries: entry.children, shelfColor: entry.shelfColor,
                                                                      objectName: entry.key})
                       : compartmentItem.createObject(null, {text: entry.label, trailing: entry.trailing, current: entry.current,
                                                             compartmentId: entry.compartmentId, objectName: entry.key})
            entry.item = made
            if (entry.kind === "submenu")
                menu.insertMenu(index + 2, made)
            else
                menu.insertItem(index + 2, made)
        }
        onObjectRemoved: (index, object) => {
            const entry = object as QtObject
            if (entry.kind === "submenu")
                menu.removeMenu(entry.item)
            else
                menu.removeItem(entry.item)
        }
    }

    Component {
        id: captionItem
        MenuCaption {}
    }
    Component {
        id: compartmentItem
        LocationMenuItem { onTriggered: menu.chosen(compartmentId) }
    }
    // A shelf's submenu shows as its name behind a dot in the shelf's colour.
    delegate: MenuItem {
        id: shelfEntry
        readonly property ShelfMenu shelf: shelfEntry.subMenu as ShelfMenu
        objectName: shelfEntry.shelf ? shelfEntry.shelf.objectName + "-item" : ""
        contentItem: RowLayout {
            spacing: 8
            Rectangle {
                objectName: "location-menu-shelf-dot"
                visible: shelfEntry.shelf !== null
                width: 12
                height: 12
                radius: 6
                color: shelfEntry.shelf ? shelfEntry.shelf.shelfColor : "transparent"
            }
            Label {
                Layout.fillWidth: true
                text: shelfEntry.text
                elide: Text.ElideRight
                color: Theme.colors.onSurface
            }
        }
    }

    component ShelfMenu: Menu {
        property LocationMenuModel entries
        property color shelfColor: "transparent"
    }

    Component {
        id: subMenu
        ShelfMenu {
            id: shelfMenu
            property bool built: false
            onAboutToShow: built = true
            Instantiator {
                active: shelfMenu.built
                model: shelfMenu.entries
                delegate: LocationMenuItem {
                    required property string key
                    required property string label
                    required property string compartmentId
                    objectName: key
                    text: label
                    onTriggered: menu.chosen(compartmentId)
                }
                onObjectAdded: (index, object) => shelfMenu.insertItem(index, object as MenuItem)
                onObjectRemoved: (index, object) => shelfMenu.removeItem(object as MenuItem)
            }
        }
    }
}
