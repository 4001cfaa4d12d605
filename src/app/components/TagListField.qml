pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvale

// A text field for a comma-separated list (genres, styles) with ranked completion from the
// known options. The caller owns the text: bind `text` both ways.
ColumnLayout {
    id: root

    property alias text: field.text
    property string label
    property string hint
    property var options: []
    property string fieldKey: "tag-field"
    readonly property var suggestions: field.activeFocus ? TagSuggestions.suggest(field.text, options) : []
    property int highlighted: 0

    spacing: 2

    function choose(option) {
        field.text = TagSuggestions.choose(field.text, option)
        field.cursorPosition = field.text.length
        highlighted = 0
    }

    onSuggestionsChanged: highlighted = 0

    Label {
        visible: root.label !== ""
        text: root.label
        font.pixelSize: 12
        color: field.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
    }

    EntryField {
        id: field
        objectName: root.fieldKey
        Layout.fillWidth: true
        placeholderText: root.hint
        rightPadding: dropDown.visible ? dropDown.width + 4 : leftPadding

        Keys.onDownPressed: root.highlighted = Math.min(root.highlighted + 1, root.suggestions.length - 1)
        Keys.onUpPressed: root.highlighted = Math.max(root.highlighted - 1, 0)
        Keys.onReturnPressed: (event) => {
            if (root.suggestions.length > 0)
                root.choose(root.suggestions[root.highlighted])
            else
                event.accepted = false
        }
        Keys.onEnterPressed: (event) => Keys.returnPressed(event)

        ToolButton {
            id: dropDown
            objectName: root.fieldKey + "-show-list"
            visible: root.options.length > 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            focusPolicy: Qt.NoFocus
            contentItem: Icon { name: "arrow_drop_down"; color: Theme.colors.onSurfaceVariant }
            ToolTip.visible: hovered
            ToolTip.text: L10n.tagFieldShowList
            onClicked: field.forceActiveFocus()
        }

        Popup {
            id: list
            objectName: root.fieldKey + "-list"
            y: field.height
            width: field.width
            height: Math.min(260, listView.contentHeight + topPadding + bottomPadding)
            padding: 4
            visible: root.suggestions.length > 0
            focus: false
            closePolicy: Popup.NoAutoClose
            background: Rectangle {
                radius: Theme.radius
                color: Theme.colors.surfaceContainerHigh
                border.color: Theme.colors.outlineVariant
            }

            ListView {
                id: listView
                anchors.fill: parent
                clip: true
                model: root.suggestions
                currentIndex: root.highlighted
                ScrollBar.vertical: ScrollBar {}
                delegate: ItemDelegate {
                    required property string modelData
                    required property int index
                    objectName: "tag-option-" + modelData
                    width: listView.width
                    height: 36
                    focusPolicy: Qt.NoFocus
                    highlighted: index === root.highlighted
                    text: modelData
                    onClicked: root.choose(modelData)
                }
            }
        }
    }
}
