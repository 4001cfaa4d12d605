pragma ComponentBehavior: Bound
import QtQuick
import Quorvale

// The chips of the streaming services the user chose, each opening the query there (the store's
// album page when the preview search found it). Without a chosen service and without a leading
// element it takes no space.
Flow {
    id: links

    property listenQuery query
    property string appleMusicUrl
    property Component leading: null

    readonly property StreamingLinksModel model: StreamingLinksModel {
        app: App
        query: links.query
        appleMusicUrl: links.appleMusicUrl
    }

    objectName: "streaming-links"
    visible: leading !== null || model.links.count > 0
    height: visible ? implicitHeight : 0
    spacing: 8

    Loader {
        active: links.leading !== null
        visible: active
        sourceComponent: links.leading
    }
    Repeater {
        model: links.model.links
        delegate: LinkChip {
            id: chip
            required property string name
            required property string label
            required property string url
            required tooltip
            objectName: "listen-open-" + name
            text: label
            onClicked: Links.open(chip.url)
        }
    }
}
