import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Under a hit list while more catalogues may still answer.
RowLayout {
    spacing: 8
    BusyIndicator {
        running: parent.visible
        padding: 0
        Layout.preferredWidth: 14
        Layout.preferredHeight: 14
    }
    Label {
        text: L10n.scanSearchingMore
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
