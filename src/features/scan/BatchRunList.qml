pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What this batch run added, newest first, each with an Undo that removes the copy again; once
// the screen waits for the next item, the way on to sorting the new records into the shelves.
ColumnLayout {
    id: list

    required property BatchScanModel vm

    signal sortChosen()

    visible: list.vm.runList.sessionHeader !== ""
    spacing: 6

    Label {
        objectName: "batch-session-header"
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: list.vm.runList.sessionHeader
        wrapMode: Text.Wrap
        font: Theme.type.titleSmall
        color: Theme.colors.onSurfaceVariant
    }

    Repeater {
        model: list.vm.runList.entries
        delegate: RowLayout {
            id: row
            required property int index
            required property string copyId
            required property string title
            required property string subtitle
            required property string coverHash
            required property string seed
            objectName: "batch-entry-" + index
            Layout.fillWidth: true
            spacing: 12
            CoverImage {
                hash: row.coverHash
                seed: row.seed
                size: 44
                radius: 6
            }
            ColumnLayout {
                spacing: 0
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: row.title
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.onSurface
                }
                Label {
                    Layout.fillWidth: true
                    text: row.subtitle
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.type.bodySmall
                    color: Theme.colors.onSurfaceVariant
                }
            }
            ToolButton {
                objectName: "batch-undo-" + row.index
                Accessible.name: L10n.batchUndoTooltip
                ToolTip.visible: hovered
                ToolTip.text: L10n.batchUndoTooltip
                contentItem: Icon { name: "undo"; color: Theme.colors.onSurfaceVariant }
                onClicked: list.vm.runList.undo(row.copyId)
                FocusRing {}
            }
        }
    }

    ActionButton {
        objectName: "batch-sort"
        visible: list.vm.runList.sortShown
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 8
        Layout.maximumWidth: list.width
        kind: "outlined"
        text: L10n.batchDoneSort
        onClicked: list.sortChosen()
    }
    Label {
        visible: list.vm.runList.sortShown
        Layout.fillWidth: true
        text: L10n.batchFindLater
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }
}
