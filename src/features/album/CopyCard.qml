pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One copy: its facts, where it stands (tap: the shelf, or the location editor without a place),
// its stars and the location menu; its notes below.
Rectangle {
    id: card

    required property string copyId
    required property var rows
    required property int rating
    required property string notes
    required property var compartmentId
    required property var position
    required property bool hasLocation
    required property string place
    required property string positionLabel
    required property var shelfColor
    required property string shelfId
    required property int index
    required property AlbumCopiesModel copies

    signal openShelf(string location)
    signal changeLocation()

    objectName: "copy-" + index
    implicitHeight: column.implicitHeight + 24
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6

        FactRows {
            Layout.fillWidth: true
            labelWidth: 104
            model: card.rows
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            LocationPill {
                id: pill
                objectName: "copy-location"
                Layout.fillWidth: true
                large: true
                label: card.hasLocation ? card.place : ""
                detail: card.hasLocation ? card.positionLabel : ""
                argb: card.hasLocation ? card.shelfColor : undefined
                maxTextWidth: Math.max(60, width - 80)
                onClicked: {
                    if (card.hasLocation)
                        card.openShelf("/shelves/" + card.shelfId + "?compartment=" + card.compartmentId
                                       + "&copy=" + card.copyId)
                    else
                        card.changeLocation()
                }
            }
            Repeater {
                model: card.rating
                delegate: Icon { name: "star"; size: 16; color: "#F5A623" }
            }
            ToolButton {
                id: menuButton
                objectName: "copy-menu-" + card.index
                Accessible.name: L10n.copyLocation
                ToolTip.visible: hovered
                ToolTip.text: L10n.copyLocation
                contentItem: Icon { name: "more_vert"; color: Theme.colors.onSurfaceVariant }
                onClicked: {
                    if (card.menu.visible) {
                        card.menu.close()
                        return
                    }
                    card.copies.prepareLocationMenu(card.copyId)
                    card.menu.popup(menuButton, 0, menuButton.height)
                }
                FocusRing {}
            }
        }

        Label {
            visible: card.notes !== ""
            Layout.fillWidth: true
            text: card.notes
            font.italic: true
            wrapMode: Text.Wrap
            color: Theme.colors.onSurfaceVariant
        }
    }

    readonly property bool placed: compartmentId !== undefined && compartmentId !== null
    readonly property Menu menu: copies.shelvesHaveCompartments ? locationMenu : plainMenu

    // Without compartments to choose from, only the location editor and the removal are offered.
    FittingMenu {
        id: plainMenu
        objectName: "copy-location-menu"
        MenuItem {
            objectName: "copy-location-change"
            text: L10n.copyLocationChange
            onTriggered: card.changeLocation()
        }
        MenuSeparator { visible: card.placed; height: visible ? implicitHeight : 0 }
        MenuItem {
            objectName: "copy-location-clear"
            visible: card.placed
            height: visible ? implicitHeight : 0
            text: L10n.copyLocationClear
            onTriggered: card.copies.clearCopyLocation(card.copyId)
        }
    }

    LocationMenu {
        id: locationMenu
        entries: card.copies.locationMenu
        caption: L10n.copyLocationChange
        onChosen: compartmentId => card.copies.sendCopyTo(card.copyId, compartmentId)
        MenuSeparator { visible: card.placed; height: visible ? implicitHeight : 0 }
        MenuItem {
            objectName: "copy-location-clear"
            visible: card.placed
            height: visible ? implicitHeight : 0
            text: L10n.copyLocationClear
            onTriggered: card.copies.clearCopyLocation(card.copyId)
        }
    }
}
