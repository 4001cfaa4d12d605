import QtQuick
import Quorvale

// A cover from the image store: the thumbnail, or the full image with `preferFull`, cropped to a
// square with rounded corners; the generated placeholder when there is no hash, no stored file or
// no readable picture. Sized to `size` when one is given, otherwise as wide as it is made; always
// square. Covers shown small are decoded at their displayed size.
Item {
    id: cover
    property string hash
    property real size: 0
    property real radius: 0
    property string seed
    property bool preferFull: false
    // The tag a page transition matches this cover by on the page it leads to.
    property string heroTag
    property bool shadow: false

    readonly property string file: CoverFiles.revision >= 0 && hash !== "" ? CoverFiles.displayFile(hash, preferFull) : ""
    readonly property bool hasFile: file !== ""

    implicitWidth: size
    implicitHeight: size
    height: width

    // Without a shadow it has no size: a painted item is painted even while hidden.
    SoftShadow {
        visible: cover.shadow
        x: -blur
        y: 4 - blur
        width: cover.shadow ? cover.width + 2 * blur : 0
        height: cover.shadow ? cover.height + 2 * blur : 0
        blur: 10
        radius: cover.radius
        color: Qt.rgba(0, 0, 0, 0.18)
    }

    RoundedImage {
        id: image
        objectName: "cover-image"
        anchors.fill: parent
        visible: ready
        radius: cover.radius
        source: cover.file
        decodeWidth: cover.size > 0 && !cover.preferFull ? Math.round(cover.size * Screen.devicePixelRatio) : 0
    }

    CoverPlaceholder {
        objectName: "cover-placeholder"
        width: visible ? cover.width : 0
        height: visible ? cover.height : 0
        visible: !image.ready
        radius: cover.radius
        // An unreadable file keeps to the seed alone; without a file the hash stands in for it.
        seed: cover.hasFile || cover.seed !== "" ? cover.seed : cover.hash
    }
}
