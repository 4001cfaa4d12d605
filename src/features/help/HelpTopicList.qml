pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The help's chapters with the search field above them: titles and excerpts with the query's
// hits marked, or a line saying that no chapter mentions the query.
ColumnLayout {
    id: list

    required property HelpScreenModel model

    spacing: 0

    TextField {
        id: search
        objectName: "help-search"
        Layout.fillWidth: true
        Layout.margins: 12
        leftPadding: 40
        rightPadding: clear.visible ? 40 : 12
        placeholderText: L10n.helpSearchHint
        text: list.model.query
        onTextEdited: list.model.query = text
        Accessible.name: L10n.helpSearchHint

        Icon {
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: Theme.colors.onSurfaceVariant
        }
        ToolButton {
            id: clear
            objectName: "help-search-clear"
            visible: list.model.query !== ""
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 36
            implicitHeight: 36
            padding: 6
            ToolTip.visible: hovered
            ToolTip.text: L10n.commonClearSearch
            Accessible.name: L10n.commonClearSearch
            contentItem: Icon { name: "close"; size: 20; color: Theme.colors.onSurfaceVariant }
            onClicked: {
                list.model.query = ""
                search.forceActiveFocus()
            }
            FocusRing { inset: 0; radius: width / 2 }
        }
    }

    ListView {
        id: topics
        objectName: "help-topics"
        visible: count > 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: list.model.topics
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        keyNavigationEnabled: true

        delegate: ItemDelegate {
            id: entry
            required property string topicId
            required property string title
            required property string excerpt
            required property bool selected

            objectName: "help-topic-" + topicId
            width: ListView.view.width
            highlighted: selected
            horizontalPadding: 16
            verticalPadding: 10
            Accessible.name: title
            background: Rectangle {
                color: entry.selected ? Theme.colors.secondaryContainer
                     : entry.hovered ? Theme.colors.surfaceContainer : "transparent"
                radius: Theme.radius
                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
            }
            contentItem: ColumnLayout {
                spacing: 2
                HighlightedText {
                    objectName: "help-topic-title"
                    Layout.fillWidth: true
                    implicitWidth: 200
                    text: entry.title
                    query: list.model.query
                    font.pixelSize: 16
                    font.weight: Font.Medium
                    color: Theme.colors.onSurface
                    highlightColor: Theme.colors.tertiaryContainer
                    maximumLineCount: 2
                }
                HighlightedText {
                    objectName: "help-topic-excerpt"
                    visible: entry.excerpt !== ""
                    Layout.fillWidth: true
                    implicitWidth: 200
                    text: entry.excerpt
                    query: list.model.query
                    font.pixelSize: 14
                    color: Theme.colors.onSurfaceVariant
                    highlightColor: Theme.colors.tertiaryContainer
                    maximumLineCount: 2
                }
            }
            onClicked: list.model.open(topicId, "")
            FocusRing { inset: 6 }
        }
    }

    Label {
        objectName: "help-no-results"
        visible: topics.count === 0
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 16
        verticalAlignment: Text.AlignTop
        text: L10n.msg.helpNoResults(list.model.query.trim())
        color: Theme.colors.onSurfaceVariant
        wrapMode: Text.Wrap
    }
}
