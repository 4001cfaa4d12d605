pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// The genre bar: a button that clears the genre filter, then one chip per genre group that cycles
// off → only with → without → off. Without groups it is a 4-high gap.
Item {
    id: bar

    // [{key, label, state}] in the groups' order.
    property var chips: []
    property bool active: false

    signal cycle(string key)
    signal clear()

    implicitHeight: chips.length > 0 ? 40 : 4

    Row {
        visible: bar.chips.length > 0
        anchors.fill: parent
        spacing: 4

        ToolButton {
            id: clearButton
            objectName: "genre-clear"
            enabled: bar.active
            width: 40
            height: 40
            icon.source: ""
            ToolTip.visible: hovered
            ToolTip.text: L10n.collectionGenreClear
            Accessible.name: L10n.collectionGenreClear
            onClicked: bar.clear()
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
            model: bar.chips
            delegate: Item {
                id: slot
                required property var modelData
                width: chip.implicitWidth
                height: 40
                FilterChip {
                    id: chip
                    objectName: "genre-chip-" + slot.modelData.label
                    anchors.verticalCenter: parent.verticalCenter
                    text: slot.modelData.label
                    filterState: slot.modelData.state
                    tooltip: filterState === "only" ? L10n.msg.collectionGenreOnly(text) // qmllint disable type
                           : filterState === "without" ? L10n.msg.collectionGenreWithout(text) : L10n.collectionGenreHint // qmllint disable type
                    Accessible.description: filterState === "off" ? "" : tooltip
                    onClicked: bar.cycle(slot.modelData.key)
                }
            }
            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        }
    }
}
