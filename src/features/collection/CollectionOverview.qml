pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The overview figures of the desktop collection: label and count of six counters; a tap shows
// the figure's view (or goes to the shelves). The figure of the view shown is highlighted. The
// figures wrap onto a second line in a narrow window rather than being cut at its edge.
Flow {
    id: overview

    property CollectionOverviewModel model

    signal shelves()

    objectName: "collection-overview"
    spacing: 6

    Repeater {
        // The figures keep their places: new counts change their texts, not the figures.
        model: overview.model ? overview.model.figures : null
        delegate: ItemDelegate {
            id: tap
            required property string key
            required property string label
            required property int count
            required property string view
            required property bool current
            objectName: "overview-tap-" + key
            padding: 6
            leftPadding: 10
            rightPadding: 10
            focusPolicy: Qt.StrongFocus
            onClicked: key === "shelves" ? overview.shelves() : overview.model.showFigure(view)
            background: Rectangle {
                radius: 8
                color: tap.current ? Theme.colors.secondaryContainer
                     : tap.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                border.width: tap.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Label {
                objectName: "overview-" + tap.key
                textFormat: Text.StyledText
                text: tap.label + " <b>" + Number(tap.count).toLocaleString(Qt.locale(L10n.localeName), "f", 0) + "</b>"
                font: Theme.type.bodyMedium
                color: tap.current ? Theme.colors.onSecondaryContainer : Theme.colors.onSurfaceVariant
            }
        }
    }
}
