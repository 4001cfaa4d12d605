pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The criteria of the custom order: reordered by dragging, each ascending or descending, removable
// while more than one is left, and extended from the criteria not yet listed.
ColumnLayout {
    id: editor

    required property ShelfOrderModel model
    property bool editable: true

    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 4
        text: L10n.settingsShelfOrderCriteriaHint
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
    Column {
        id: criteriaColumn
        objectName: "shelf-order-criteria"
        Layout.fillWidth: true
        Repeater {
            id: criteriaRows
            model: editor.model.criteria
            delegate: Rectangle {
                id: criterionRow
                required property var modelData
                required property int index
                objectName: "criterion-" + modelData.criterion
                width: criteriaColumn.width
                height: 48
                color: criterionHandle.offset !== 0 ? Theme.colors.surfaceContainerHigh : "transparent"
                transform: Translate { y: criterionHandle.offset }
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 4
                    ReorderHandle {
                        id: criterionHandle
                        objectName: "criterion-handle-" + criterionRow.modelData.criterion
                        enabled: editor.editable
                        row: criterionRow
                        rows: criteriaRows
                        index: criterionRow.index
                        tooltip: L10n.tooltipShelfOrderDragCriterion
                        onMoved: (from, to) => editor.model.moveCriterion(from, to)
                    }
                    Label {
                        Layout.preferredWidth: 24
                        text: (criterionRow.index + 1) + "."
                        color: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        Layout.fillWidth: true
                        text: criterionRow.modelData.label
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                    }
                    ActionButton {
                        objectName: "criterion-direction-" + criterionRow.modelData.criterion
                        kind: "text"
                        enabled: editor.editable
                        iconName: criterionRow.modelData.descending ? "arrow_downward" : "arrow_upward"
                        text: criterionRow.modelData.descending ? L10n.settingsShelfOrderDescending
                                                                : L10n.settingsShelfOrderAscending
                        onClicked: editor.model.toggleDirection(criterionRow.index)
                    }
                    ToolButton {
                        objectName: "criterion-remove-" + criterionRow.modelData.criterion
                        enabled: editor.editable && criteriaRows.count > 1
                        Accessible.name: L10n.tooltipShelfOrderRemoveCriterion
                        ToolTip.visible: hovered
                        ToolTip.text: Accessible.name
                        contentItem: Icon {
                            name: "close"
                            color: parent.enabled ? Theme.colors.onSurfaceVariant : Theme.colors.outlineVariant
                        }
                        onClicked: editor.model.removeCriterion(criterionRow.index)
                        FocusRing {}
                    }
                }
            }
        }
    }
    ActionButton {
        id: addButton
        objectName: "criterion-add"
        visible: editor.model.missing.length > 0
        Layout.leftMargin: 8
        kind: "text"
        iconName: "add"
        enabled: editor.editable
        text: L10n.settingsShelfOrderAddCriterion
        onClicked: addMenu.visible ? addMenu.close() : addMenu.open()
        FittingMenu {
            id: addMenu
            y: addButton.height
            Instantiator {
                model: editor.model.missing
                delegate: MenuItem {
                    required property var modelData
                    objectName: "criterion-add-" + modelData.criterion
                    text: modelData.label
                    onTriggered: editor.model.addCriterion(modelData.criterion)
                }
                onObjectAdded: (index, item) => addMenu.insertItem(index, item as MenuItem)
                onObjectRemoved: (index, item) => addMenu.removeItem(item as MenuItem)
            }
        }
    }
}
