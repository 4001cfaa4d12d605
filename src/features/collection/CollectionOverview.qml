pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The overview figures of the desktop collection: label and count of six counters; a tap shows
// the figure's view (or goes to the shelves). The figure of the view shown is highlighted.
Flow {
    id: overview

    // [{id, label, count, view, highlighted}]
    property var figures: []

    signal figure(string view)
    signal shelves()

    objectName: "collection-overview"
    spacing: 6

    Repeater {
        model: overview.figures
        delegate: ItemDelegate {
            id: tap
            required property var modelData
            objectName: "overview-tap-" + modelData.id
            padding: 6
            leftPadding: 10
            rightPadding: 10
            focusPolicy: Qt.StrongFocus
            onClicked: modelData.id === "shelves" ? overview.shelves() : overview.figure(modelData.view)
            background: Rectangle {
                radius: 8
                color: tap.modelData.highlighted ? Theme.colors.secondaryContainer
                     : tap.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.width: tap.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Label {
                objectName: "overview-" + tap.modelData.id
                textFormat: Text.StyledText
                text: tap.modelData.label + " <b>" + Number(tap.modelData.count).toLocaleString(Qt.locale(L10n.localeName), "f", 0) + "</b>"
                font: Theme.type.bodyMedium
                color: tap.modelData.highlighted ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
            }
        }
    }
}
