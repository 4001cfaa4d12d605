pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The streaming services albums can be opened in.
ColumnLayout {
    id: section
    property var screen
    readonly property SettingsScreenModel model: screen.model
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
        model: section.model.streamingOptions
        delegate: SwitchTile {
            required property var modelData
            objectName: "settings-streaming-" + modelData.name
            title: modelData.label
            switchedOn: section.model.streamingServices.indexOf(modelData.name) >= 0
            Layout.fillWidth: true
            onSwitched: on => section.model.setStreamingService(modelData.name, on)
        }
    }
}
