pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The shelves overview of route "/shelves": every shelf as a card with its drawing, arranged so
// the drawings are as large as the visible page allows, the copies without a location, and the
// way to a new shelf (in the heading when wide, floating when narrow).
Item {
    id: screen

    property var routeArgs: ({})
    property string routeLocation: ""
    property Router router
    readonly property alias model: shelvesModel
    readonly property alias shelfDialog: dialog
    readonly property bool wide: LayoutX.isWide
    readonly property real pagePadding: LayoutX.pagePadding
    readonly property real bottomMargin: wide ? 24 : 96
    // The cards' chrome follows the text size.
    readonly property real textScale: Math.max(1, Application.font.pixelSize / 14)
    readonly property var rows: shelvesModel.cards.count > 0
        ? shelvesModel.arrange(page.width - 2 * pagePadding,
                               page.height - cardsTop.y - 8 - bottomMargin, textScale)
        : []

    objectName: "shelves-screen"

    ShelvesScreenModel {
        id: shelvesModel
        app: App
    }

    ShelfDialog { id: dialog }

    function addShelf(openAfter) {
        dialog.openWith(model => shelvesModel.prepareNewShelf(model), shelfId => {
            if (openAfter && screen.router && screen.visible)
                screen.router.go("/shelves/" + shelfId)
        })
    }
    function openShelf(shelfId) {
        if (router)
            router.go(router.shelfLocation(shelfId))
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    Flickable {
        id: page
        objectName: "shelves-page"
        anchors.fill: parent
        contentHeight: Math.max(height + 1, content.implicitHeight + screen.bottomMargin)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusScroller { flickable: page }

        ColumnLayout {
            id: content
            x: screen.pagePadding
            width: page.width - 2 * screen.pagePadding
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.bottomMargin: 8
                spacing: 8
                Label {
                    objectName: "shelves-title"
                    Layout.fillWidth: true
                    text: L10n.shelfScreenTitle
                    elide: Text.ElideRight
                    font.pixelSize: 28
                    font.weight: Theme.headingWeight
                    color: Theme.colors.onSurface
                }
                ActionButton {
                    objectName: "shelves-sorting"
                    kind: "text"
                    iconName: "auto_awesome"
                    text: L10n.shelfSortButton
                    onClicked: if (screen.router) screen.router.go("/shelves/sorting")
                }
                ActionButton {
                    objectName: "shelf-add"
                    visible: screen.wide
                    kind: "tonal"
                    iconName: "add"
                    text: L10n.shelfAddButton
                    onClicked: screen.addShelf(true)
                }
            }

            ListRow {
                objectName: "shelves-unassigned"
                visible: shelvesModel.unplacedCount > 0
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                leadingIcon: "help_outline"
                title: L10n.msg.shelfUnassignedCount(shelvesModel.unplacedCount)
                subtitle: L10n.shelfUnassignedHint
                trailingIcon: "arrow_forward"
                onClicked: if (screen.router) screen.router.go("/shelves/sorting/plan")
            }

            Item {
                id: cardsTop
                Layout.fillWidth: true
                implicitHeight: 0
            }

            BusyIndicator {
                objectName: "shelves-loading"
                visible: shelvesModel.loading
                running: visible
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 80
            }
            EmptyState {
                objectName: "shelves-error"
                visible: !shelvesModel.loading && shelvesModel.error !== ""
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
                icon: "error_outline"
                title: L10n.commonError
                message: shelvesModel.error
            }
            EmptyState {
                objectName: "shelves-empty"
                visible: !shelvesModel.loading && shelvesModel.error === "" && shelvesModel.cards.count === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
                icon: "view_week"
                title: L10n.shelfEmptyTitle
                message: L10n.shelfEmptyMessage
                actionLabel: L10n.shelfCreateButton
                onAction: screen.addShelf(false)
            }

            Repeater {
                model: screen.rows
                delegate: RowLayout {
                    id: cardRow
                    required property var modelData
                    required property int index
                    objectName: "shelf-row-" + index
                    Layout.fillWidth: true
                    Layout.topMargin: index === 0 ? 8 : 16
                    Layout.preferredHeight: modelData.extent
                    spacing: 16
                    Repeater {
                        model: cardRow.modelData.cards
                        delegate: ShelfCard {
                            required property string modelData
                            // The rows are laid out afresh whenever a card changes.
                            shelfCard: shelvesModel.card(modelData)
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            onOpenShelf: id => screen.openShelf(id)
                            onOpenCompartment: (shelfId, compartmentId) => {
                                if (screen.router)
                                    screen.router.go(screen.router.shelfLocation(shelfId, compartmentId))
                            }
                        }
                    }
                }
            }
        }
    }

    ActionButton {
        objectName: "shelf-add"
        visible: !screen.wide
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 56
        iconName: "add"
        text: L10n.shelfAddButton
        onClicked: screen.addShelf(true)
    }
}
