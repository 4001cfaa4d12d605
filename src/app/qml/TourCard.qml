import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvale

// The card of one tour step: progress, title, text and the buttons to move on.
Pane {
    id: card

    property var view: ({})
    readonly property bool first: view.first === true
    readonly property bool last: view.last === true
    signal backClicked()
    signal nextClicked()
    signal endClicked()
    signal scanFirstClicked()

    objectName: "tour-card"
    Material.elevation: 8
    leftPadding: 20
    topPadding: 16
    rightPadding: 12
    bottomPadding: 8
    background: Rectangle {
        radius: Theme.largeRadius
        color: Theme.colors.surfaceContainerLowest
        border.color: Theme.colors.outlineVariant
    }

    // A single content child sizes the card like a content item would, without deferring it.
    Flickable {
        anchors.fill: parent
        implicitHeight: column.implicitHeight
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            objectName: "tour-step-" + (card.view.id || "")
            width: parent.width
            spacing: 0

            Label {
                objectName: "tour-progress"
                text: card.view.id !== undefined ? L10n.msg.tourProgress(card.view.position + 1, card.view.count) : ""
                color: Theme.colors.primary
                font.pixelSize: 12
                font.weight: Font.Medium
                Layout.fillWidth: true
                Layout.rightMargin: 8
            }
            Label {
                objectName: "tour-title"
                text: card.view.titleKey ? L10n[card.view.titleKey] : ""
                font.pixelSize: 16
                font.bold: true
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                Layout.topMargin: 6
                Layout.fillWidth: true
                Layout.rightMargin: 8
            }
            Label {
                objectName: "tour-text"
                text: card.view.textKey ? L10n[card.view.textKey] : ""
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
                Layout.topMargin: 6
                Layout.fillWidth: true
                Layout.rightMargin: 8
            }
            ActionButton {
                objectName: "tour-scan"
                visible: card.last
                kind: "filled"
                iconName: "photo_camera"
                text: L10n.introScanFirst
                Layout.topMargin: 12
                onClicked: card.scanFirstClicked()
            }
            // Aligned to the end: the first button stands rightmost.
            Flow {
                Layout.topMargin: 8
                Layout.fillWidth: true
                layoutDirection: Qt.RightToLeft
                spacing: 4
                ActionButton {
                    objectName: card.last ? "tour-done" : "tour-next"
                    kind: "text"
                    text: card.last ? L10n.tourDone : L10n.introNext
                    onClicked: card.last ? card.endClicked() : card.nextClicked()
                }
                ActionButton {
                    objectName: "tour-back"
                    visible: !card.first
                    kind: "text"
                    text: L10n.introBack
                    onClicked: card.backClicked()
                }
                ActionButton {
                    objectName: "tour-end"
                    visible: !card.last
                    kind: "text"
                    text: L10n.tourEnd
                    onClicked: card.endClicked()
                }
            }
        }
    }
}
