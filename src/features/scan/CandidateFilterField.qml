import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Narrows a hit list by typed words. Every edit hands the untrimmed text to `edited`; while there
// is something to filter by, a count line and a clear button show. The Find key focuses it.
ColumnLayout {
    id: filter

    property int shownCount: 0
    property int totalCount: 0
    readonly property alias text: field.text
    readonly property bool active: field.text.trim() !== ""

    signal edited(string text)

    function clear() {
        field.text = ""
        field.forceActiveFocus()
    }

    spacing: 4

    SearchHotkeyTarget {
        Layout.fillWidth: true
        Layout.preferredHeight: field.implicitHeight
        TextField {
            id: field
            objectName: "candidate-filter"
            anchors.fill: parent
            placeholderText: L10n.scanFilterHint
            inputMethodHints: Qt.ImhNoPredictiveText
            topPadding: 8
            bottomPadding: 8
            leftPadding: 40
            rightPadding: clearButton.visible ? 44 : 12
            Accessible.name: L10n.scanFilterHint
            onTextChanged: filter.edited(text)
            Icon {
                name: "filter_alt"
                size: 20
                color: Theme.colors.onSurfaceVariant
                x: 12
                anchors.verticalCenter: parent.verticalCenter
            }
            ToolButton {
                id: clearButton
                objectName: "candidate-filter-clear"
                visible: filter.active
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                Accessible.name: L10n.scanFilterClear
                ToolTip.visible: hovered
                ToolTip.text: L10n.scanFilterClear
                contentItem: Icon { name: "close"; size: 18; color: Theme.colors.onSurfaceVariant }
                onClicked: filter.clear()
            }
        }
    }
    Label {
        objectName: "candidate-filter-count"
        visible: filter.active
        text: L10n.msg.scanFilterCount(filter.shownCount, filter.totalCount)
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
        Layout.leftMargin: 12
        Layout.fillWidth: true
        elide: Text.ElideRight
    }
}
