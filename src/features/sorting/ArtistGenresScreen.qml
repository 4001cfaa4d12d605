pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Route "/shelves/sorting/artists": every artist with its releases per main genre and the genre
// it stands under, which the user may fix or return to automatic.
Item {
    id: screen

    property var routeArgs: ({})
    property Router router
    readonly property bool ownTopBar: true
    readonly property alias model: artistsModel
    readonly property real pagePadding: LayoutX.pagePadding

    objectName: "artist-genres-screen"

    ArtistGenresScreenModel {
        id: artistsModel
        app: App
        onFailed: text => Messages.showMessage(screen, text, true)
    }

    function choose(row) {
        // {title, options, current}; empty for artists that cannot change.
        chooser.choice = artistsModel.choiceFor(row)
        if (!chooser.choice.options)
            return
        chooser.row = row
        chooser.open()
    }

    Rectangle { anchors.fill: parent; color: Theme.colors.surface }

    SortingTopBar {
        id: topBar
        width: parent.width
        router: screen.router
        titleForms: [L10n.sortingArtistGenresTitle]
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: artistsModel.loading
        running: visible
    }

    ColumnLayout {
        visible: !artistsModel.loading
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: Math.min(760, parent.width - 2 * screen.pagePadding)
        x: (parent.width - width) / 2
        spacing: 8

        SearchHotkeyTarget {
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.preferredHeight: search.implicitHeight
            TextField {
                id: search
                objectName: "artists-search"
                anchors.fill: parent
                placeholderText: L10n.genreSearchArtist
                leftPadding: 40
                inputMethodHints: Qt.ImhNoPredictiveText
                onTextEdited: artistsModel.search = text
                Icon {
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
        Row {
            FilterChip {
                objectName: "artists-mixed"
                text: L10n.genreMixedOnly
                filterState: artistsModel.mixedOnly ? "only" : "off"
                onClicked: artistsModel.mixedOnly = !artistsModel.mixedOnly
            }
        }
        EmptyState {
            visible: list.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: "person_off"
            title: L10n.genreNoArtists
        }
        ListView {
            id: list
            objectName: "artists-list"
            visible: count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: artistsModel.artists
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: artistRow
                required property int index
                required property string name
                required property string subtitle
                required property string genre
                required property bool manual
                required property bool changeable
                objectName: "artist-genre-" + index
                width: list.width
                focusPolicy: Qt.StrongFocus
                hoverEnabled: changeable
                onClicked: if (changeable) screen.choose(index)
                contentItem: RowLayout {
                    spacing: 12
                    ColumnLayout {
                        spacing: 2
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: artistRow.name
                            elide: Text.ElideRight
                            font.pixelSize: 16
                            color: Theme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: artistRow.subtitle
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                    ColumnLayout {
                        spacing: 0
                        Layout.maximumWidth: artistRow.width * 0.4
                        Label {
                            Layout.alignment: Qt.AlignRight
                            Layout.maximumWidth: artistRow.width * 0.4
                            text: artistRow.genre
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            font.weight: Theme.titleWeight
                            color: Theme.colors.onSurface
                        }
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: artistRow.manual ? L10n.genreManual : L10n.genreAutomatic
                            font.pixelSize: 12
                            color: artistRow.manual ? Theme.colors.primary : Theme.colors.onSurfaceVariant
                        }
                    }
                    Icon {
                        name: "chevron_right"
                        color: artistRow.changeable ? Theme.colors.onSurfaceVariant : Theme.colors.outlineVariant
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.outlineVariant
                }
                FocusRing {}
            }
        }
    }

    Dialog {
        id: chooser
        property int row: -1
        property var choice: ({})
        objectName: "artist-genre-dialog"
        title: choice.title || ""
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(400, screen.width - 32)
        height: Math.min(implicitHeight, screen.height - 32)
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Flickable {
            id: chooserBody
            anchors.fill: parent
            implicitHeight: options.implicitHeight
            contentHeight: options.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Column {
                id: options
                width: chooserBody.width
                Repeater {
                    model: chooser.choice.options || []
                    delegate: RadioDelegate {
                        required property var modelData
                        objectName: modelData.key
                        width: options.width
                        text: modelData.label
                        checked: modelData.value === chooser.choice.current
                        onClicked: {
                            chooser.close()
                            artistsModel.choose(chooser.row, modelData.value)
                        }
                    }
                }
            }
        }
    }
}
