pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The photos of a new entry in a row, each with its remove button, then the button that adds
// more. `images`: rows with `hash` and `kind`, each known by its hash.
Flickable {
    id: strip

    property var images: null

    signal add()
    signal remove(string hash)

    objectName: "form-photos"
    implicitHeight: 96
    contentWidth: row.implicitWidth
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.HorizontalFlick

    Row {
        id: row
        spacing: 12
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: strip.images
            delegate: Item {
                id: photo
                required property string hash
                required property int index
                objectName: "form-photo-" + index
                width: 88
                height: 88
                CoverImage {
                    anchors.bottom: parent.bottom
                    hash: photo.hash
                    size: 80
                    radius: 8
                }
                RoundButton {
                    objectName: "form-photo-remove-" + photo.index
                    anchors.top: parent.top
                    anchors.right: parent.right
                    width: 28
                    height: 28
                    padding: 0
                    Accessible.name: L10n.releaseRemovePhoto
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.releaseRemovePhoto
                    background: Rectangle { radius: 14; color: Theme.colors.inverseSurface }
                    contentItem: Icon { name: "close"; size: 16; color: Theme.colors.onInverseSurface }
                    onClicked: strip.remove(photo.hash)
                    FocusRing {}
                }
            }
        }
        ActionButton {
            objectName: "form-add-photo"
            anchors.verticalCenter: parent.verticalCenter
            kind: "tonal"
            iconName: "add_a_photo"
            text: L10n.albumPhoto
            onClicked: strip.add()
            FocusRing {}
        }
    }
}
