pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Route "/shelves/sorting": main genres in shelf order, how compilations stand, and which
// compartments each group fills per medium, with the counts of the current collection.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property alias model: sorting
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "sorting-screen"

    SortingScreenModel {
        id: sorting
        app: App
        view: screen
        onMessage: text => Messages.showMessage(screen, text)
        onFailed: text => Messages.showMessage(screen, text, true)
    }
    GenreDialog { id: genreDialog }
    CompartmentPicker { id: picker }

    function editGenre(id) {
        genreDialog.openFor(id === "" ? null : sorting.genre(id), (result, genreId, name, aliases) => {
            sorting.finishGenreDialog(result, genreId, name, aliases)
        })
    }
    function pickRule(group, medium) {
        picker.openWith(sorting.pickerTitle(group, medium), m => sorting.preparePicker(m, group, medium), ids => {
            if (group === "")
                sorting.setRuleForAll(medium, ids)
            else
                sorting.setRule(group, medium, ids)
        })
    }
    function mediumIcon(medium) {
        return medium === "lp" ? "album" : medium === "ep" ? "radio_button_checked" : "disc_full"
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    SortingTopBar {
        id: topBar
        width: parent.width
        router: screen.router
        titleForms: AdaptiveLabelForms.pair(L10n.sortingTitle, L10n.sortingTitleShort)
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: sorting.loading
        running: visible
    }
    EmptyState {
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: sorting.error !== ""
        icon: "error_outline"
        title: L10n.commonError
        message: sorting.error
    }

    Flickable {
        id: list
        objectName: "sorting-list"
        visible: !sorting.loading && sorting.error === ""
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: list }

        ColumnLayout {
            id: column
            width: Math.min(760, list.width - 2 * screen.pagePadding)
            x: (list.width - width) / 2
            spacing: 8

            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 16
                ActionButton {
                    objectName: "sorting-plan"
                    iconName: "auto_fix_high"
                    text: L10n.sortingAssistant
                    enabled: sorting.canPlan
                    onClicked: screen.router.push("/shelves/sorting/plan")
                }
                Label {
                    objectName: "sorting-plan-hint"
                    height: Theme.buttonHeight
                    width: Math.min(implicitWidth, column.width)
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    text: sorting.planHint
                    color: Theme.colors.onSurfaceVariant
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: L10n.sortingIntro
                wrapMode: Text.Wrap
                color: Theme.colors.onSurface
            }

            // The header's own trailing slot is a Loader, which cannot make components of this file.
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 24
                Layout.bottomMargin: 10
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    text: L10n.sortingMainGenres
                    elide: Text.ElideRight
                    font.pixelSize: 16
                    font.weight: Theme.titleWeight
                    color: Theme.colors.onSurface
                }
                ActionButton {
                    objectName: "sorting-add-genre"
                    kind: "text"
                    iconName: "add"
                    text: L10n.sortingAddGenre
                    onClicked: screen.editGenre("")
                }
            }
            Pane {
                objectName: "sorting-no-genres"
                visible: sorting.genres.count === 0
                Layout.fillWidth: true
                padding: 16
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                ColumnLayout {
                    width: parent.width
                    spacing: 8
                    Label { text: L10n.sortingNoGenres; font.pixelSize: 16; color: Theme.colors.onSurface }
                    Label {
                        Layout.fillWidth: true
                        text: L10n.sortingSuggestHint
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Theme.colors.onSurfaceVariant
                    }
                    ActionButton {
                        objectName: "sorting-suggest"
                        text: L10n.sortingSuggestButton
                        onClicked: sorting.suggest()
                    }
                }
            }
            Pane {
                visible: sorting.genres.count > 0
                Layout.fillWidth: true
                padding: 0
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                Column {
                    id: genreColumn
                    objectName: "sorting-genres"
                    width: parent.width
                    Repeater {
                        id: genreRows
                        model: sorting.genres
                        delegate: ListRow {
                            id: genreRow
                            required property string genreId
                            required property string name
                            required property int position
                            required subtitle
                            required property int index
                            objectName: "genre-" + genreId
                            width: genreColumn.width
                            title: name
                            subtitleLines: 2
                            rightPadding: 56
                            transform: Translate { y: genreHandle.offset }
                            leadingData: [
                                Rectangle {
                                    width: 28
                                    height: 28
                                    radius: 14
                                    color: Theme.colors.secondaryContainer
                                    Label {
                                        anchors.centerIn: parent
                                        text: genreRow.position
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        color: Theme.colors.onSecondaryContainer
                                    }
                                }
                            ]
                            onClicked: screen.editGenre(genreRow.genreId)
                            ReorderHandle {
                                id: genreHandle
                                objectName: "genre-handle-" + genreRow.genreId
                                anchors.right: parent.right
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                row: genreRow
                                rows: genreRows
                                index: genreRow.index
                                onMoved: (from, to) => sorting.moveGenre(from, to)
                            }
                        }
                    }
                }
            }
            Label {
                visible: sorting.genres.count > 0
                Layout.fillWidth: true
                text: L10n.sortingOrderHint
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
            }
            Pane {
                visible: sorting.genres.count > 0
                Layout.fillWidth: true
                padding: 0
                background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                ListRow {
                    objectName: "sorting-artists"
                    width: parent.width
                    leadingIcon: "person"
                    title: L10n.sortingArtistGenresTitle
                    subtitle: sorting.artistsSubtitle
                    trailingIcon: "chevron_right"
                    onClicked: screen.router.push("/shelves/sorting/artists")
                }
            }

            SectionHeader { Layout.fillWidth: true; title: L10n.sortingCompilationsHeader }
            SegmentedButton {
                objectName: "sorting-compilation-mode"
                Layout.fillWidth: true
                options: [{value: "inGenre", label: L10n.sortingCompilationsInGenre},
                          {value: "separate", label: L10n.sortingCompilationsSeparate}]
                current: sorting.compilationsSeparate ? "separate" : "inGenre"
                onChosen: value => sorting.setCompilationsSeparate(value === "separate")
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                text: sorting.compilationsSeparate ? L10n.sortingCompilationsSeparateHint
                                                   : L10n.sortingCompilationsInGenreHint
            }
            SwitchTile {
                objectName: "sorting-soundtracks"
                Layout.fillWidth: true
                title: L10n.sortingSoundtracksAsCompilations
                switchedOn: sorting.soundtracksAsCompilations
                onSwitched: on => sorting.setSoundtracksAsCompilations(on)
            }

            SectionHeader { Layout.fillWidth: true; title: L10n.sortingShelvesHeader }
            Label {
                visible: !sorting.hasSlots
                Layout.fillWidth: true
                text: L10n.sortingNoShelves
                wrapMode: Text.Wrap
                color: Theme.colors.onSurfaceVariant
            }
            Pane {
                objectName: "rule-card-all"
                visible: sorting.hasSlots
                Layout.fillWidth: true
                padding: 0
                background: Rectangle { radius: Theme.radius; color: Theme.colors.secondaryContainer }
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    Label {
                        Layout.fillWidth: true
                        Layout.margins: 16
                        Layout.bottomMargin: 0
                        text: L10n.sortingAllGenres
                        font.pixelSize: 16
                        font.weight: Theme.titleWeight
                        color: Theme.colors.onSecondaryContainer
                    }
                    Label {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        text: L10n.sortingAllGenresHint
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        color: Theme.colors.onSecondaryContainer
                    }
                    Repeater {
                        model: sorting.allRows
                        delegate: RuleRow {
                            id: allRow
                            required property string medium
                            required title
                            required subtitle
                            required muted
                            Layout.fillWidth: true
                            objectName: "rule-all-" + medium
                            mediumIcon: screen.mediumIcon(medium)
                            onClicked: screen.pickRule("", allRow.medium)
                        }
                    }
                }
            }
            Repeater {
                model: sorting.hasSlots ? sorting.groupCards : null
                delegate: Pane {
                    id: card
                    required property string group
                    required property string label
                    required property var rows
                    objectName: "rule-card-" + group
                    Layout.fillWidth: true
                    padding: 0
                    background: Rectangle { radius: Theme.radius; color: Theme.colors.surfaceContainer }
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            Layout.bottomMargin: 4
                            text: card.label
                            elide: Text.ElideRight
                            font.pixelSize: 16
                            font.weight: Theme.titleWeight
                            color: Theme.colors.onSurface
                        }
                        Repeater {
                            model: card.rows
                            delegate: RuleRow {
                                required property var modelData
                                Layout.fillWidth: true
                                objectName: "rule-" + card.group + "-" + modelData.medium
                                title: modelData.title
                                subtitle: modelData.subtitle
                                muted: modelData.muted
                                mediumIcon: screen.mediumIcon(modelData.medium)
                                onClicked: screen.pickRule(card.group, modelData.medium)
                            }
                        }
                    }
                }
            }
        }
    }
}
