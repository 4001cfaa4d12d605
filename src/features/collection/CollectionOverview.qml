pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The overview figures of the desktop collection: label and count of six counters; a tap shows
// the figure's view (or goes to the shelves). The figure of the view shown is highlighted. The
// figures wrap onto a second line in a narrow window rather than being cut at its edge.
Flow {
    id: overview

    // [{id, label, count, view, highlighted}], always the six in their order
    property var figures: []

    signal figure(string view)
    signal shelves()

    objectName: "collection-overview"
    spacing: 6

    Repeater {
        // The figures keep their places: new counts change their texts, not the figures.
        model: ["releases", "copies", "vinyl", "cd", "shelves", "unlocated"]
        delegate: ItemDelegate {
            id: tap
            required property int index
            required property string modelData
            readonly property var figure: overview.figures.length > index ? overview.figures[index]
                                                                            : ({id: modelData, label: "", count: 0, view: "", highlighted: false})
            objectName: "overview-tap-" + modelData
            padding: 6
            leftPadding: 10
            rightPadding: 10
            focusPolicy: Qt.StrongFocus
            onClicked: modelData === "shelves" ? overview.shelves() : overview.figure(figure.view)
            background: Rectangle {
                radius: 8
                color: tap.figure.highlighted ? Theme.colors.secondaryContainer
                     : tap.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.width: tap.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Label {
                objectName: "overview-" + tap.modelData
                textFormat: Text.StyledText
                text: tap.figure.label + " <b>" + Number(tap.figure.count).toLocaleString(Qt.locale(L10n.localeName), "f", 0) + "</b>"
                font: Theme.type.bodyMedium
                color: tap.figure.highlighted ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
            }
        }
    }
}
