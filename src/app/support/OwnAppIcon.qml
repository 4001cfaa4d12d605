import QtQuick
import Quorvale

// An app icon from the bundled assets with corners rounded by 0.225 of its size; the generic
// apps icon when the asset cannot be loaded.
Item {
    id: icon
    property string asset
    property real size: 40

    implicitWidth: size
    implicitHeight: size

    RoundedImage {
        id: image
        anchors.fill: parent
        source: icon.asset === "" ? "" : OwnApps.iconUrl(icon.asset)
        radius: 0.225 * icon.size
    }

    Icon {
        anchors.centerIn: parent
        visible: !image.ready
        name: "apps"
        size: 0.7 * icon.size
        color: Theme.colors.onSurfaceVariant
    }
}
