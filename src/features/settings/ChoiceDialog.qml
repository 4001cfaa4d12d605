import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A simple dialog of options with a check mark at the current one:
//     chooser.choose(title, options, current, keyPrefix, note, value => { ... })
// `options` is a list model whose rows have the roles `value` and `label`; an option's row has the
// key keyPrefix + value, or keyPrefix + `defaultKey` for the option whose value is "". The answer is
// the chosen option's value, or null when the dialog was closed without a choice.
Dialog {
    id: chooser

    property var options: null
    property string current: ""
    property string keyPrefix: ""
    property string defaultKey: ""
    property string note: ""
    property var pending: null
    property var chosen: null

    objectName: "choice-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    padding: 0
    topPadding: 8
    bottomPadding: 8
    width: Math.min(420, parent ? parent.width - 32 : 420)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function choose(title, options, current, keyPrefix, defaultKey, note, answer) {
        chooser.title = title
        chooser.options = options
        chooser.current = current
        chooser.keyPrefix = keyPrefix
        chooser.defaultKey = defaultKey
        chooser.note = note || ""
        chosen = null
        pending = answer
        open()
    }

    onClosed: {
        const answer = pending
        pending = null
        if (answer)
            answer(chosen)
    }

    // A single content child sizes the dialog like a content item would, without deferring it.
    ListView {
        objectName: "choice-options"
        anchors.fill: parent
        implicitHeight: contentHeight
        clip: true
        model: chooser.options
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // The rows and the note reach the dialog by id: in this Qt version a list cannot create its
        // header or footer from components bound to their document, so this file stays unbound and
        // the linter cannot see that access.
        // qmllint disable unqualified
        delegate: ItemDelegate {
            id: optionRow
            required property string value
            required property string label
            objectName: chooser.keyPrefix + (value === "" ? chooser.defaultKey : value)
            width: chooser.availableWidth
            leftPadding: 24
            rightPadding: 24
            contentItem: RowLayout {
                spacing: 0
                Item {
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 20
                    Icon {
                        visible: optionRow.value === chooser.current
                        name: "check"
                        size: 20
                        color: Theme.colors.primary
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Label {
                    text: optionRow.label
                    color: Theme.colors.onSurface
                    font.pixelSize: 15
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            onClicked: {
                chooser.chosen = optionRow.value
                chooser.close()
            }
            FocusRing {}
        }
        footer: Label {
            visible: chooser.note !== ""
            width: chooser.availableWidth
            leftPadding: 24
            rightPadding: 24
            topPadding: 4
            bottomPadding: 12
            text: chooser.note
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: Theme.colors.onSurfaceVariant
        }
        // qmllint enable unqualified
    }
}
