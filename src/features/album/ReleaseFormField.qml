import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One text field of the release form, bound to the model's text of the same key: its label
// above, the message of a failed save below. A field of several lines is at least three lines
// high and grows up to `maxLines` before it scrolls.
ColumnLayout {
    id: field

    property ReleaseFormModel form
    property string key
    property string label
    property string inputKey
    property int lines: 1
    property int maxLines: lines
    property bool digits: false
    readonly property string text: form ? form.fields[key] || "" : ""
    readonly property string error: form && form.errors[key] !== undefined ? form.errors[key] : ""
    readonly property bool multiLine: lines > 1
    readonly property Item input: multiLine ? area : line

    spacing: 2

    Label {
        Layout.fillWidth: true
        text: field.label
        elide: Text.ElideRight
        font: Theme.type.bodySmall
        color: field.input.activeFocus ? Theme.colors.primary : Theme.colors.onSurfaceVariant
    }
    EntryField {
        id: line
        objectName: field.multiLine ? "" : field.inputKey
        visible: !field.multiLine
        Layout.fillWidth: true
        text: field.text
        inputMethodHints: field.digits ? Qt.ImhDigitsOnly : Qt.ImhNone
        Accessible.name: field.label
        onTextEdited: field.form.setField(field.key, text)
    }
    // While the text fits, the box does not scroll, so the wheel goes on to the form around it
    // instead of stopping dead over the box.
    Binding {
        target: scroller.contentItem
        property: "interactive"
        value: area.implicitHeight > scroller.height + 1
    }
    ScrollView {
        id: scroller
        visible: field.multiLine
        Layout.fillWidth: true
        // The text wraps at the box's width; taking the width from the text instead would go round.
        contentWidth: availableWidth
        Layout.preferredHeight: Math.min(Math.max(area.implicitHeight, field.lineHeight * field.lines + 20),
                                         field.lineHeight * field.maxLines + 20)
        TextArea {
            id: area
            objectName: field.multiLine ? field.inputKey : ""
            text: field.text
            wrapMode: TextEdit.Wrap
            Accessible.name: field.label
            onTextChanged: if (text !== field.text) field.form.setField(field.key, text)
            background: Rectangle {
                color: "transparent"
                radius: 4
                border.width: area.activeFocus ? 2 : 1
                border.color: area.activeFocus ? Theme.colors.primary : Theme.colors.outline
            }
        }
    }
    Label {
        visible: field.error !== ""
        objectName: field.inputKey !== "" ? field.inputKey + "-error" : ""
        Layout.fillWidth: true
        text: field.error
        wrapMode: Text.Wrap
        color: Theme.colors.error
        font.pixelSize: 12
    }

    readonly property real lineHeight: fontMetrics.height
    FontMetrics { id: fontMetrics; font: area.font }
}
