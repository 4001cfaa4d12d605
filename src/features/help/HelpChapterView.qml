pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// A chapter of the help: its sections one below the other in a centred column, scrolled to the
// section of the anchor it was opened at or of the first search hit.
Flickable {
    id: view

    property string markdown
    property string query
    property int targetHeading: -1
    property int jumpToken: 0
    signal link(string target)

    readonly property alias targetSection: chapter.targetSection
    readonly property int sectionCount: chapter.sections.count
    readonly property real padding: LayoutX.pagePadding

    contentHeight: column.implicitHeight + 16 + 48
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    ScrollBar.vertical: ScrollBar {}

    // The top of a section in the flickable's content, or -1 while it is not laid out.
    function sectionTop(index) {
        column.forceLayout()
        const item = index >= 0 ? sections.itemAt(index) : null
        return item ? column.y + item.y : -1
    }
    function jump() {
        const top = sectionTop(chapter.targetSection)
        const limit = Math.max(0, contentHeight - height)
        contentY = top < 0 ? 0 : Math.min(top, limit)
    }
    function scheduleJump() {
        // After the sections have been laid out.
        Later.call(view.jump)
    }
    function scrollBy(delta) {
        contentY = Math.max(0, Math.min(contentHeight - height, contentY + delta))
    }

    onJumpTokenChanged: scheduleJump()
    onTargetHeadingChanged: scheduleJump()
    onMarkdownChanged: scheduleJump()
    onQueryChanged: scheduleJump()
    Component.onCompleted: scheduleJump()

    Keys.onUpPressed: scrollBy(-48)
    Keys.onDownPressed: scrollBy(48)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Space) {
            scrollBy(height - 48)
            event.accepted = true
        } else if (event.key === Qt.Key_PageUp) {
            scrollBy(48 - height)
            event.accepted = true
        } else if (event.key === Qt.Key_Home) {
            contentY = 0
            event.accepted = true
        } else if (event.key === Qt.Key_End) {
            contentY = Math.max(0, contentHeight - height)
            event.accepted = true
        }
    }

    HelpChapter {
        id: chapter
        markdown: view.markdown
        query: view.query
        targetHeading: view.targetHeading
        onTargetSectionChanged: view.scheduleJump()
    }

    Column {
        id: column
        y: 16
        width: Math.max(0, Math.min(760, view.width - 2 * view.padding))
        x: (view.width - width) / 2
        spacing: 12

        Repeater {
            id: sections
            model: chapter.sections
            delegate: HelpSectionText {
                required property string text
                required property int index
                objectName: "help-section-" + index
                width: column.width
                markdown: text
                query: view.query
                onLinkActivated: target => view.link(target)
            }
        }
    }

    Rectangle {
        visible: view.activeFocus
        parent: view
        anchors.fill: parent
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.colors.primary
        radius: 4
    }
}
