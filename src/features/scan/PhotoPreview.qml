import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A scan photo as a small square with its caption, a crop sign when it was straightened, and one
// warning per quality problem. `photo` is photoPreviewData's map: url, cropped, issues.
ColumnLayout {
    id: preview

    property var photo: ({})
    property string caption

    width: 96
    spacing: 4

    RoundedImage {
        objectName: "photo-preview-image"
        source: preview.photo.url || ""
        radius: 8
        decodeWidth: 192
        Layout.preferredWidth: 96
        Layout.preferredHeight: 96
    }
    RowLayout {
        spacing: 4
        Layout.fillWidth: true
        Label {
            text: preview.caption
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        Icon {
            objectName: "photo-preview-cropped"
            visible: preview.photo.cropped === true
            name: "crop"
            size: 14
            color: Theme.colors.onSurfaceVariant
            HoverHandler { id: cropHover }
            ToolTip.visible: cropHover.hovered
            ToolTip.text: L10n.scanCroppedTooltip
        }
    }
    Repeater {
        model: preview.photo.issues || []
        delegate: QualityWarning {
            required property string modelData
            message: modelData
            Layout.fillWidth: true
        }
    }
}
