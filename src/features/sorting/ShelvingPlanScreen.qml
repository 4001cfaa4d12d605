pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Route "/shelves/sorting/plan": the plan for the whole collection in the chosen mode and media,
// what it changes, the decisions on copies that no longer fit, and shelving it in one step.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property alias model: plan
    readonly property real pagePadding: LayoutX.pagePadding
    property bool showChanges: false

    objectName: "plan-screen"

    ShelvingPlanModel {
        id: plan
        app: App
        view: screen
        onFailed: text => Messages.showMessage(screen, text, true)
        onApplied: {
            if (!screen.router)
                return
            if (screen.router.canPop)
                screen.router.pop()
            else
                screen.router.go("/shelves")
        }
    }
    CompartmentPicker { id: picker }

    function addCompartment(key) {
        picker.openWith(plan.overflow.pickerTitle(key), m => plan.overflow.preparePicker(m, key), ids => plan.overflow.setCompartments(key, ids))
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    SortingTopBar {
        id: topBar
        width: parent.width
        router: screen.router
        titleForms: [L10n.sortingAssistant]
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: plan.loading
        running: visible
    }
    EmptyState {
        objectName: "plan-error"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: plan.error !== ""
        icon: "error_outline"
        title: L10n.commonError
        message: plan.error
    }
    EmptyState {
        objectName: "plan-no-rules"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !plan.loading && plan.error === "" && !plan.hasRules
        icon: "rule"
        title: L10n.planNoRulesTitle
        message: L10n.planNoRulesMessage
        actionLabel: L10n.planSetRules
        onAction: screen.router.go("/shelves/sorting")
    }

    Flickable {
        id: list
        objectName: "plan-list"
        visible: !plan.loading && plan.error === "" && plan.hasRules
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: list }

        ColumnLayout {
            id: column
            width: Math.min(760, list.width - 2 * screen.pagePadding)
            x: (list.width - width) / 2
            spacing: 8

            SegmentedButton {
                objectName: "plan-mode"
                Layout.fillWidth: true
                Layout.topMargin: 8
                options: [{value: "unplacedOnly", label: L10n.planModeUnplaced}, {value: "full", label: L10n.planModeFull}]
                current: plan.inputs.fullMode ? "full" : "unplacedOnly"
                onChosen: value => plan.inputs.fullMode = value === "full"
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                text: plan.inputs.fullMode ? L10n.planModeFullHint : L10n.planModeUnplacedHint
            }
            SectionHeader { Layout.fillWidth: true; title: L10n.planWhatTitle }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: plan.inputs.media
                    delegate: FilterChip {
                        id: mediumChip
                        required property string medium
                        required property string label
                        required property bool chosen
                        objectName: "plan-media-" + medium
                        text: label
                        filterState: chosen ? "only" : "off"
                        onClicked: plan.inputs.toggleMedium(mediumChip.medium)
                    }
                }
            }
            Pane {
                objectName: "plan-summary"
                Layout.fillWidth: true
                Layout.topMargin: 8
                padding: 16
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                ColumnLayout {
                    width: parent.width
                    spacing: 4
                    Label {
                        objectName: "plan-relocated"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: plan.summary.relocatedText
                        font.pixelSize: 18
                        font.weight: Theme.titleWeight
                        color: Theme.colors.onSurface
                    }
                    Label {
                        visible: text !== ""
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: plan.summary.positionOnlyText
                        color: Theme.colors.onSurface
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: plan.summary.unchangedText
                        color: Theme.colors.onSurface
                    }
                    Label {
                        objectName: "plan-excluded"
                        visible: text !== ""
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: plan.summary.excludedText
                        color: Theme.colors.onSurfaceVariant
                    }
                    Label {
                        objectName: "plan-without-rule"
                        visible: text !== ""
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        text: plan.summary.withoutRuleText
                        color: Theme.colors.onSurfaceVariant
                    }
                }
            }
            Repeater {
                model: plan.overflow.groups
                delegate: Pane {
                    id: overflowCard
                    required property string key
                    required property string title
                    required property string message
                    required property string overfillLabel
                    required property string choice
                    objectName: "plan-overflow-" + key
                    Layout.fillWidth: true
                    padding: 16
                    background: Rectangle { radius: Theme.radius; color: Theme.colors.errorContainer }
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: overflowCard.title
                            font.pixelSize: 16
                            font.weight: Theme.titleWeight
                            color: Theme.colors.onErrorContainer
                        }
                        Label {
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            text: overflowCard.message
                            color: Theme.colors.onErrorContainer
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            ChipBase {
                                objectName: "overflow-add-" + overflowCard.key
                                leadingIcon: "add"
                                text: L10n.planOverflowAddCompartment
                                onClicked: screen.addCompartment(overflowCard.key)
                            }
                            ChoiceChip {
                                objectName: "overflow-overfill-" + overflowCard.key
                                text: overflowCard.overfillLabel
                                selected: overflowCard.choice === "overfill"
                                onClicked: plan.overflow.choose(overflowCard.key, "overfill")
                            }
                            ChoiceChip {
                                objectName: "overflow-leave-" + overflowCard.key
                                text: L10n.planOverflowLeave
                                selected: overflowCard.choice === "leave"
                                onClicked: plan.overflow.choose(overflowCard.key, "leave")
                            }
                        }
                    }
                }
            }
            SectionHeader { Layout.fillWidth: true; title: L10n.planFillsHeader }
            Pane {
                Layout.fillWidth: true
                padding: 0
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                Column {
                    id: fillColumn
                    width: parent.width
                    Repeater {
                        model: plan.summary.fills
                        delegate: ItemDelegate {
                            id: fillRow
                            required property string rowId
                            required property string title
                            required property string subtitle
                            required property string usage
                            required property bool over
                            objectName: "plan-fill-" + rowId
                            width: fillColumn.width
                            focusPolicy: Qt.NoFocus
                            contentItem: RowLayout {
                                spacing: 16
                                Icon {
                                    name: fillRow.over ? "warning" : "inventory_2"
                                    color: fillRow.over ? Theme.colors.error : Theme.colors.onSurfaceVariant
                                }
                                ColumnLayout {
                                    spacing: 2
                                    Layout.fillWidth: true
                                    Label {
                                        Layout.fillWidth: true
                                        text: fillRow.title
                                        elide: Text.ElideRight
                                        color: Theme.colors.onSurface
                                    }
                                    Label {
                                        Layout.fillWidth: true
                                        text: fillRow.subtitle
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: 13
                                        color: Theme.colors.onSurfaceVariant
                                    }
                                }
                                Label {
                                    objectName: "plan-fill-usage-" + fillRow.rowId
                                    text: fillRow.usage
                                    color: fillRow.over ? Theme.colors.error : Theme.colors.onSurface
                                }
                            }
                        }
                    }
                }
            }
            ActionButton {
                objectName: "plan-show-moves"
                visible: plan.summary.moveCount > 0
                kind: "text"
                iconName: screen.showChanges ? "expand_less" : "expand_more"
                text: plan.summary.showChangesText
                onClicked: screen.showChanges = !screen.showChanges
            }
            Column {
                id: moveColumn
                objectName: "plan-moves"
                visible: screen.showChanges && plan.summary.moveCount > 0
                Layout.fillWidth: true
                Repeater {
                    model: moveColumn.visible ? plan.summary.moves : null
                    delegate: ItemDelegate {
                        id: moveRow
                        required property int index
                        required property string title
                        required property string subtitle
                        objectName: "plan-move-" + index
                        width: moveColumn.width
                        focusPolicy: Qt.NoFocus
                        topPadding: 4
                        bottomPadding: 4
                        contentItem: ColumnLayout {
                            spacing: 0
                            Label {
                                Layout.fillWidth: true
                                text: moveRow.title
                                elide: Text.ElideRight
                                color: Theme.colors.onSurface
                            }
                            Label {
                                objectName: "plan-move-subtitle-" + moveRow.index
                                Layout.fillWidth: true
                                text: moveRow.subtitle
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: Theme.colors.onSurfaceVariant
                            }
                        }
                    }
                }
                Label {
                    objectName: "plan-more-moves"
                    visible: plan.summary.moreMovesText !== ""
                    leftPadding: 16
                    topPadding: 8
                    text: plan.summary.moreMovesText
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
    }

    Rectangle {
        id: bottomBar
        visible: list.visible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? bar.implicitHeight + 24 : 0
        color: Theme.colors.surfaceContainerLow
        Rectangle { width: parent.width; height: 1; color: Theme.colors.outlineVariant }
        ColumnLayout {
            id: bar
            width: Math.min(760, parent.width - 2 * screen.pagePadding)
            x: (parent.width - width) / 2
            y: 12
            spacing: 8
            Label {
                objectName: "plan-needs-decision"
                visible: plan.overflow.needsDecision
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: L10n.planNeedsDecision
                color: Theme.colors.error
            }
            ActionButton {
                objectName: "plan-apply"
                Layout.fillWidth: true
                iconName: "check"
                text: plan.applyText
                enabled: plan.canApply
                onClicked: plan.apply()
            }
        }
    }
}
