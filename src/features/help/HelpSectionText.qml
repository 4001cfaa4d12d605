import QtQuick
import QtQuick.Controls
import Quorvale

// One section of a chapter: its Markdown rendered in a read-only, selectable text, block quotes
// as tinted boxes with a bar on their left, search hits marked. Links are handed to `linkActivated`.
Item {
    id: section

    property string markdown
    property string query
    signal linkActivated(string target)

    readonly property int hitCount: renderer.hitCount
    property int revision: 0
    readonly property var quotes: {
        revision
        edit.contentHeight
        edit.width
        return renderer.quoteRects()
    }

    implicitHeight: edit.implicitHeight

    Repeater {
        model: section.quotes
        delegate: Item {
            required property var modelData
            x: modelData.x
            y: modelData.y - 4
            width: modelData.width
            height: modelData.height + 6
            Rectangle { anchors.fill: parent; radius: 4; color: Theme.colors.surfaceContainer }
            Rectangle { width: 3; height: parent.height; radius: 1.5; color: Theme.colors.secondary }
        }
    }

    TextEdit {
        id: edit
        width: parent.width
        readOnly: true
        selectByMouse: true
        activeFocusOnPress: false
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        font.pixelSize: 16
        color: Theme.colors.onSurface
        selectionColor: Theme.colors.primaryContainer
        selectedTextColor: Theme.colors.onPrimaryContainer
        onLinkActivated: link => section.linkActivated(link)

        HoverHandler {
            cursorShape: edit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }

    // The text item sets its own (empty) text when it completes, so the section is rendered into
    // its document only after that.
    Component.onCompleted: renderer.document = edit.textDocument

    HelpMarkdown {
        id: renderer
        markdown: section.markdown
        query: section.query
        linkColor: Theme.colors.primary
        highlightColor: Theme.colors.tertiaryContainer
        tintColor: Theme.colors.surfaceContainer
        lineColor: Theme.colors.outline
        onRendered: section.revision++
    }
}
