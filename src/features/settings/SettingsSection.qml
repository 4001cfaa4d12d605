import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One section of the settings screen: its header (title and, with a help topic, a help button)
// and one card holding its content.
ColumnLayout {
    id: section

    property string title
    property string helpTopic
    // A short note at the end of the header line (a count, say).
    property string trailingText
    property Router router
    property alias content: card.data
    default property alias cardContent: cardColumn.data

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 24
        Layout.bottomMargin: 8
        Layout.leftMargin: 4
        Label {
            objectName: "settings-section-title"
            text: section.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colors.primary
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "settings-section-trailing"
            visible: section.trailingText !== ""
            text: section.trailingText
            font.pixelSize: 13
            color: Theme.colors.onSurfaceVariant
        }
        // Opens the help at the section's chapter.
        HelpButton {
            visible: section.helpTopic !== ""
            topic: section.helpTopic
            router: section.router
        }
    }

    Rectangle {
        id: card
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight
        radius: Theme.radius
        color: Theme.colors.surfaceContainerLow
        border.color: Theme.colors.outlineVariant
        clip: true

        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 0
        }
    }
}
