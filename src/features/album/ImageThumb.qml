pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One image of the edition: its thumbnail (a tap shows it at full size), its kind and its menu.
ColumnLayout {
    id: thumb

    required property string imageId
    required property string hash
    required property string kind
    required property string kindLabel
    required property int index
    required property AlbumImagesModel images

    signal zoom(string hash)

    objectName: "image-" + index
    width: 110
    spacing: 2

    CoverImage {
        objectName: "image-thumb-" + thumb.index
        Layout.preferredWidth: 110
        size: 110
        radius: 6
        hash: thumb.hash
        TapHandler { onTapped: thumb.zoom(thumb.hash) }
    }
    RowLayout {
        Layout.preferredWidth: 110
        spacing: 0
        Label {
            Layout.fillWidth: true
            text: thumb.kindLabel
            elide: Text.ElideRight
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
        }
        ToolButton {
            id: menuButton
            objectName: "image-menu-" + thumb.index
            implicitWidth: 32
            implicitHeight: 32
            Accessible.name: L10n.albumImageMenu
            ToolTip.visible: hovered
            ToolTip.text: L10n.albumImageMenu
            contentItem: Icon { name: "more_vert"; size: 18; color: Theme.colors.onSurfaceVariant }
            onClicked: menu.popup(menuButton, 0, menuButton.height)
            FocusRing {}
        }
    }

    FittingMenu {
        id: menu
        objectName: "image-actions"
        MenuItem {
            objectName: "image-primary"
            text: L10n.albumImageUseAsCover
            onTriggered: thumb.images.useAsCover(thumb.imageId)
        }
        Instantiator {
            model: thumb.images.markChoices(thumb.kind)
            delegate: MenuItem {
                required property var modelData
                objectName: "image-mark-" + modelData.kind
                text: modelData.text
                onTriggered: thumb.images.markImage(thumb.imageId, modelData.kind)
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object as MenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
        }
        MenuItem {
            objectName: "image-delete"
            text: L10n.commonDelete
            palette.windowText: Theme.colors.error
            onTriggered: thumb.images.deleteImage(thumb.imageId)
        }
    }
}
