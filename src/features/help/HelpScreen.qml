pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The help of route "/help": the chapters of the manual in the interface language with a search,
// the chapter text, links between chapters and a history for going back. From a width of 720 the
// list and the chapter stand side by side; narrower, one of them fills the page.
Item {
    id: screen

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    // The help draws its own top bar: the title depends on what is shown and back moves inside.
    readonly property bool ownTopBar: true
    readonly property alias model: helpModel
    readonly property bool wide: width >= 720
    // The chapter on display; a change of it (and nothing else) makes a new chapter view.
    readonly property string shownTopic: helpModel.currentTopic

    objectName: "help-screen"

    HelpScreenModel {
        id: helpModel
        app: App
        wide: screen.wide
    }

    HelpManualSaver {
        id: manual
        app: App
    }

    function goBack() {
        if (helpModel.leaveAllowed) {
            if (router)
                router.pop()
        } else {
            helpModel.refuseBack()
        }
    }

    function startHelp() {
        helpModel.start(routeArgs.topic || "", routeArgs.anchor || "")
    }
    // The router hands over the route's arguments once the screen exists.
    Component.onCompleted: Later.call(screen.startHelp)

    ScreenKeys {
        back: helpModel.leaveAllowed ? null : function() { helpModel.refuseBack() }
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    AppBar {
        id: topBar
        width: parent.width
        RowLayout {
            anchors.fill: parent
            anchors.rightMargin: 8
            spacing: 4
            ToolButton {
                objectName: "help-back"
                Accessible.name: L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
                onClicked: screen.goBack()
                FocusRing {}
            }
            Label {
                objectName: "help-title"
                text: helpModel.chapterAlone ? helpModel.currentTitle : L10n.helpTitle
                font.pixelSize: 22
                font.weight: Theme.titleWeight
                color: Theme.colors.onSurface
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "help-manual"
                enabled: !manual.running
                ToolTip.visible: hovered
                ToolTip.text: L10n.helpManual
                Accessible.name: L10n.helpManual
                contentItem: Icon { name: "picture_as_pdf"; color: Theme.colors.onSurfaceVariant }
                onClicked: manual.save(screen)
                FocusRing {}
            }
        }
    }

    SearchHotkeyTarget {
        id: body
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        reveal: function() { helpModel.revealSearch() }

        EmptyState {
            objectName: "help-error"
            visible: helpModel.failed
            anchors.centerIn: parent
            icon: "error_outline"
            title: L10n.helpLoadFailed
        }

        BusyIndicator {
            objectName: "help-loading"
            visible: !helpModel.failed && !helpModel.loaded
            running: visible
            anchors.centerIn: parent
        }

        HelpTopicList {
            id: topicList
            visible: helpModel.loaded && !helpModel.failed && (screen.wide || !helpModel.chapterAlone)
            model: helpModel
            x: 0
            width: screen.wide ? 300 : parent.width
            height: parent.height
        }

        Rectangle {
            visible: topicList.visible && screen.wide
            x: 300
            width: 1
            height: parent.height
            color: Theme.colors.outlineVariant
        }

        Item {
            id: chapterPane
            visible: helpModel.loaded && !helpModel.failed && (screen.wide || helpModel.chapterAlone)
            x: screen.wide ? 301 : 0
            width: parent.width - x
            height: parent.height

            Repeater {
                // One view per topic, so another chapter starts with a scroll position of its own.
                model: screen.shownTopic !== "" ? [screen.shownTopic] : []
                delegate: HelpChapterView {
                    required property string modelData
                    objectName: "help-chapter-" + modelData
                    anchors.fill: parent
                    markdown: helpModel.chapterMarkdown
                    query: helpModel.query
                    targetHeading: helpModel.targetHeading
                    jumpToken: helpModel.jumpToken
                    onLink: target => helpModel.followLink(target)
                }
            }
        }
    }
}
