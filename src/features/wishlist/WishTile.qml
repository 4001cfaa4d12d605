pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One wish: cover, title, artist and its details line; medium, one mark per priority level and a
// menu. Swiped fully to the left it is removed at once.
SwipeDelegate {
    id: tile

    required property string wishId
    required property string title
    required property string artist
    required property string details
    required property string media
    required property int priority
    required property string coverHash
    property real sidePadding: 16

    signal removed()
    signal edited()
    signal bought()

    objectName: "wish-" + wishId
    leftPadding: sidePadding
    rightPadding: sidePadding - 8
    topPadding: 10
    bottomPadding: 10
    Accessible.name: title

    swipe.right: Rectangle {
        width: tile.width
        height: tile.height
        color: Theme.colors.error
        Icon {
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            name: "delete"
            color: Theme.colors.onError
        }
    }
    swipe.onCompleted: tile.removed()

    background: Rectangle {
        color: tile.hovered ? Theme.colors.surfaceContainerLow : Theme.colors.surface
        Rectangle {
            anchors.bottom: parent.bottom
            x: tile.sidePadding
            width: parent.width - 2 * tile.sidePadding
            height: 1
            color: Theme.colors.outlineVariant
        }
    }

    // The layout lives outside the deferred content property, which allows no ids.
    contentItem: tileLayout

    RowLayout {
        id: tileLayout
        spacing: 16
        CoverImage {
            Layout.alignment: Qt.AlignVCenter
            hash: tile.coverHash
            seed: tile.title
            size: 52
            radius: 8
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: tile.title
                elide: Text.ElideRight
                font: Theme.type.bodyLarge
                color: Theme.colors.onSurface
            }
            Label {
                Layout.fillWidth: true
                text: tile.artist
                visible: text !== ""
                elide: Text.ElideRight
                font: Theme.type.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
            Label {
                objectName: "wish-details-" + tile.wishId
                Layout.fillWidth: true
                text: tile.details
                visible: text !== ""
                elide: Text.ElideRight
                font: Theme.type.bodyMedium
                color: Theme.colors.onSurfaceVariant
            }
        }
        MediaBadge {
            visible: tile.media !== ""
            media: tile.media
            compact: true
        }
        Row {
            objectName: "wish-priority-" + tile.wishId
            Repeater {
                model: tile.priority
                delegate: Icon {
                    name: "priority_high"
                    size: 20
                    color: Theme.colors.error
                }
            }
        }
        ToolButton {
            id: menuButton
            objectName: "wish-menu-" + tile.wishId
            Accessible.name: L10n.commonMoreActions
            ToolTip.visible: hovered
            ToolTip.text: L10n.commonMoreActions
            contentItem: Icon { name: "more_vert"; color: Theme.colors.onSurfaceVariant }
            onClicked: menu.popup(menuButton, menuButton.width - menu.width, menuButton.height)
            FocusRing {}
        }
    }

    FittingMenu {
        id: menu
        objectName: "wish-menu-popup-" + tile.wishId
        MenuItem {
            objectName: "wish-bought"
            text: L10n.wishlistBought
            onTriggered: tile.bought()
        }
        MenuItem {
            objectName: "wish-edit"
            text: L10n.commonEdit
            onTriggered: tile.edited()
        }
        MenuItem {
            objectName: "wish-delete"
            text: L10n.commonRemove
            onTriggered: tile.removed()
        }
    }
}
