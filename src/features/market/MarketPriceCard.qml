import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The market price card: a headline (or the state's title), a detail line, the credit for the
// release the price belongs to, and a refresh button when the caller offers one. `content` is
// what `marketCardContent` made of the price.
Rectangle {
    id: card

    property var content: ({})
    readonly property bool loading: content.state === "loading"

    signal refresh()

    implicitHeight: row.implicitHeight + 24
    radius: Theme.radius
    color: Theme.colors.surfaceContainerLow
    border.width: 1
    border.color: Theme.colors.outlineVariant

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Item {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 24
            implicitHeight: 24
            BusyIndicator {
                anchors.fill: parent
                visible: card.loading
                running: visible
            }
            Icon {
                anchors.fill: parent
                visible: !card.loading
                name: "sell"
                color: card.content.headline ? Theme.colors.primary : Theme.colors.onSurfaceVariant
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "market-headline"
                Layout.fillWidth: true
                text: card.content.title || ""
                wrapMode: Text.Wrap
                font.pixelSize: card.content.headline ? Theme.type.titleLarge.pixelSize : Theme.type.bodyLarge.pixelSize
                font.weight: card.content.headline ? Font.Bold : Font.Normal
                color: Theme.colors.onSurface
            }
            Label {
                objectName: "market-details"
                visible: (card.content.detail || "") !== ""
                Layout.fillWidth: true
                text: card.content.detail || ""
                wrapMode: Text.Wrap
                font: Theme.type.bodySmall
                color: Theme.colors.onSurfaceVariant
            }
            DiscogsCredit {
                visible: !card.loading && card.content.creditReleaseId !== undefined && card.content.creditReleaseId !== null
                releaseId: card.content.creditReleaseId
            }
        }

        ToolButton {
            objectName: "market-refresh"
            visible: card.content.refresh === true
            Layout.alignment: Qt.AlignTop
            Accessible.name: L10n.marketRefresh
            ToolTip.visible: hovered
            ToolTip.text: L10n.marketRefresh
            contentItem: Icon { name: "refresh"; color: Theme.colors.onSurfaceVariant }
            onClicked: card.refresh()
        }
    }
}
