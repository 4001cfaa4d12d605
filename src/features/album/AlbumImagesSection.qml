pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The edition's images as thumbnails with their menus, and the buttons that add more.
ColumnLayout {
    id: section

    required property AlbumImagesModel images
    required property bool cameraAvailable

    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        SectionHeader {
            Layout.fillWidth: true
            title: L10n.albumImagesSection
        }
        Row {
            Layout.topMargin: 14
            spacing: 4
            ActionButton {
                objectName: "images-camera"
                visible: section.cameraAvailable
                kind: "text"
                iconName: "photo_camera"
                text: L10n.albumPhoto
                onClicked: section.images.takePhoto()
            }
            ActionButton {
                objectName: "images-add"
                kind: "text"
                iconName: "add_photo_alternate"
                text: L10n.albumImagesAdd
                onClicked: section.images.pickImages()
            }
        }
    }
    Flow {
        visible: section.images.count > 0
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: section.images
            delegate: ImageThumb {
                images: section.images
                onZoom: hash => zoomView.show(hash)
            }
        }
    }
    Label {
        objectName: "images-drop-hint"
        visible: section.images.count === 0
        text: L10n.albumImagesDropHint
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }
    ImageZoom { id: zoomView }
}
