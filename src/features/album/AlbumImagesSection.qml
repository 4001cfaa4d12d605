pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The edition's images as thumbnails with their menus, and the buttons that add more.
ColumnLayout {
    id: section

    required property AlbumDetailModel vm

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
                    visible: section.vm.cameraAvailable
                    kind: "text"
                    iconName: "photo_camera"
                    text: L10n.albumPhoto
                    onClicked: section.vm.takePhoto()
                }
                ActionButton {
                    objectName: "images-add"
                    kind: "text"
                    iconName: "add_photo_alternate"
                    text: L10n.albumImagesAdd
                onClicked: section.vm.pickImages()
            }
        }
    }
    Flow {
        visible: section.vm.images.length > 0
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: section.vm.images
            delegate: ImageThumb {
                required property var modelData
                image: modelData
                vm: section.vm
                onZoom: hash => zoomView.show(hash)
            }
        }
    }
    Label {
        objectName: "images-drop-hint"
        visible: section.vm.images.length === 0
        text: L10n.albumImagesDropHint
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }
    ImageZoom { id: zoomView }
}
