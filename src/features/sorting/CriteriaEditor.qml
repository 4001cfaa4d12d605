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
                required property string criterion
                required property string label
                required property bool descending
                required property int index
                objectName: "criterion-" + criterion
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
                        objectName: "criterion-handle-" + criterionRow.criterion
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
                        text: criterionRow.label
                        elide: Text.ElideRight
                        color: Theme.colors.onSurface
                    }
                    ActionButton {
                        objectName: "criterion-direction-" + criterionRow.criterion
                        kind: "text"
                        enabled: editor.editable
                        iconName: criterionRow.descending ? "arrow_downward" : "arrow_upward"
                        text: criterionRow.descending ? L10n.settingsShelfOrderDescending
                                                                : L10n.settingsShelfOrderAscending
                        onClicked: editor.model.toggleDirection(criterionRow.criterion)
                    }
                    ToolButton {
                        objectName: "criterion-remove-" + criterionRow.criterion
                        enabled: editor.editable && criteriaRows.count > 1
                        Accessible.name: L10n.tooltipShelfOrderRemoveCriterion
                        ToolTip.visible: hovered
                        ToolTip.text: Accessible.name
                        contentItem: Icon {
                            name: "close"
                            color: parent.enabled ? Theme.colors.onSurfaceVariant : Theme.colors.outlineVariant
                        }
                        onClicked: editor.model.removeCriterion(criterionRow.criterion)
                        FocusRing {}
                    }
                }
            }
        }
    }
    ActionButton {
        id: addButton
        objectName: "criterion-add"
        visible: editor.model.missing.count > 0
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
                    id: addItem
                    required property string criterion
                    required property string label
                    objectName: "criterion-add-" + criterion
                    text: label
                    onTriggered: editor.model.addCriterion(addItem.criterion)
                }
                onObjectAdded: (index, item) => addMenu.insertItem(index, item as MenuItem)
                onObjectRemoved: (index, item) => addMenu.removeItem(item as MenuItem)
            }
        }
    }
}
