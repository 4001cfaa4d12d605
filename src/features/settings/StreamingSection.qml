pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The streaming services albums can be opened in.
ColumnLayout {
    id: section
    property var screen
    readonly property StreamingSettingsModel model: screen.model.streaming
    spacing: 0

    RowLayout {
        spacing: 16
        Layout.fillWidth: true
        Layout.margins: 16
        Icon { name: "queue_music"; color: Theme.colors.onSurfaceVariant }
        Label {
            text: L10n.settingsStreamingHint
            font.pixelSize: 14
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Repeater {
        model: section.model.options
        delegate: SwitchTile {
            id: service
            required property string name
            required property string label
            required property bool chosen
            objectName: "settings-streaming-" + name
            title: label
            switchedOn: chosen
            Layout.fillWidth: true
            onSwitched: on => section.model.setService(service.name, on)
        }
    }
}
