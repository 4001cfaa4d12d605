pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The genre bar: a button that clears the genre filter, then one chip per genre group that cycles
// off → only with → without → off. Without groups it is a 4-high gap.
Item {
    id: bar

    property CollectionFilterModel filter
    // The chips in the groups' order.
    readonly property int chipCount: filter ? filter.genres.count : 0

    implicitHeight: chipCount > 0 ? 40 : 4

    Row {
        visible: bar.chipCount > 0
        anchors.fill: parent
        spacing: 4

        ToolButton {
            id: clearButton
            objectName: "genre-clear"
            enabled: bar.filter !== null && bar.filter.genreFilter
            width: 40
            height: 40
            icon.source: ""
            ToolTip.visible: hovered
            ToolTip.text: L10n.collectionGenreClear
            Accessible.name: L10n.collectionGenreClear
            onClicked: bar.filter.clearGenres()
            contentItem: Icon {
                name: "filter_alt_off"
                size: 20
                color: clearButton.enabled ? Theme.colors.onSurfaceVariant : Theme.colors.outlineVariant
            }
        }

        ListView {
            id: chipList
            width: parent.width - clearButton.width - parent.spacing
            height: 40
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: bar.filter ? bar.filter.genres : null
            delegate: Item {
                id: slot
                required property string key
                required property string label
                required property string filterState
                width: chip.implicitWidth
                height: 40
                FilterChip {
                    id: chip
                    objectName: "genre-chip-" + slot.label
                    anchors.verticalCenter: parent.verticalCenter
                    text: slot.label
                    filterState: slot.filterState
                    tooltip: filterState === "only" ? L10n.msg.collectionGenreOnly(text)
                           : filterState === "without" ? L10n.msg.collectionGenreWithout(text) : L10n.collectionGenreHint
                    Accessible.description: filterState === "off" ? "" : tooltip
                    onClicked: bar.filter.cycleGenre(slot.key)
                }
            }
            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        }
    }
}
