import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A search under way: a small spinner and what is being looked for.
RowLayout {
    id: row
    property string text

    spacing: 12

    BusyIndicator {
        running: row.visible
        Layout.preferredWidth: 20
        Layout.preferredHeight: 20
    }
    Label {
        text: row.text
        wrapMode: Text.Wrap
        color: Theme.colors.onSurfaceVariant
        Layout.fillWidth: true
    }
}
