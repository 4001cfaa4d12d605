import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A card of the batch screen that tells about the current item: an error, a duplicate or
// catalogues that could not be asked. `tone` picks its colours: "error", "tertiary" or
// "secondary". Hidden while it has neither title nor text.
Rectangle {
    id: card

    property string tone: "error"
    property string icon: tone === "error" ? "error_outline" : "info"
    property string title
    property string text

    readonly property color ink: tone === "error" ? Theme.colors.onErrorContainer
                                : tone === "tertiary" ? Theme.colors.onTertiaryContainer
                                : Theme.colors.onSecondaryContainer

    visible: title !== "" || text !== ""
    implicitHeight: content.implicitHeight + 24
    radius: Theme.radius
    color: tone === "error" ? Theme.colors.errorContainer
         : tone === "tertiary" ? Theme.colors.tertiaryContainer
         : Theme.colors.secondaryContainer

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Icon {
            name: card.icon
            color: card.ink
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                visible: card.title !== ""
                Layout.fillWidth: true
                text: card.title
                wrapMode: Text.Wrap
                font: Theme.type.titleSmall
                color: card.ink
            }
            Label {
                visible: card.text !== ""
                Layout.fillWidth: true
                text: card.text
                wrapMode: Text.Wrap
                color: card.ink
            }
        }
    }
}
