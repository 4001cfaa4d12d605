pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Label/value rows: the labels in a fixed column, small and dimmed, the values selectable.
GridLayout {
    id: rows

    property var model: []
    property real labelWidth: 150

    columns: 2
    columnSpacing: 12
    rowSpacing: 6

    Repeater {
        model: rows.model
        delegate: Label {
            required property var modelData
            required property int index
            Layout.row: index
            Layout.column: 0
            Layout.preferredWidth: rows.labelWidth
            Layout.alignment: Qt.AlignTop
            text: modelData.label
            wrapMode: Text.Wrap
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
        }
    }
    Repeater {
        model: rows.model
        delegate: TextEdit {
            required property var modelData
            required property int index
            Layout.row: index
            Layout.column: 1
            Layout.fillWidth: true
            text: modelData.value
            readOnly: true
            selectByMouse: true
            wrapMode: Text.Wrap
            font: Theme.type.bodyMedium
            color: Theme.colors.onSurface
            selectionColor: Theme.colors.primaryContainer
        }
    }
}
