import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One problem of a photo (blurred, too dark, glare …) in small text beside an amber sign.
RowLayout {
    property string message

    objectName: "quality-warning"
    spacing: 4
    Icon {
        name: "warning_amber"
        size: 14
        color: "#E0A100"
        Layout.alignment: Qt.AlignTop
    }
    Label {
        text: parent.message
        font.pixelSize: 11
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
