pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What the listen sheet shows for one query: the album of the music folder, the best online
// preview album and the searches of other services, in one scrolling list.
Item {
    id: content

    property listenQuery query
    readonly property alias model: sheetModel

    signal closeRequested()

    function openLink(address: string) {
        Links.open(address, ok => {
            if (!ok && content.visible)
                Messages.showMessage(content, L10n.listenLinkOpenFailed, true)
        })
    }

    ListenSheetModel {
        id: sheetModel
        app: App
        query: content.query
    }

    Flickable {
        id: list
        objectName: "listen-list"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 24
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        FocusScroller { flickable: list }

        ColumnLayout {
            id: column
            x: 20
            width: list.width - 40
            spacing: 8

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                Icon {
                    name: "headphones"
                    size: 28
                    color: Theme.colors.primary
                    Layout.alignment: Qt.AlignVCenter
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Label {
                        text: L10n.listenAction
                        font.pixelSize: 20
                        font.weight: Theme.titleWeight
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "listen-query"
                        text: sheetModel.display
                        color: Theme.colors.onSurfaceVariant
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                ToolButton {
                    objectName: "listen-close"
                    Accessible.name: L10n.commonClose
                    ToolTip.visible: hovered
                    ToolTip.text: L10n.commonClose
                    contentItem: Icon { name: "close"; color: Theme.colors.onSurfaceVariant }
                    onClicked: content.closeRequested()
                    FocusRing { radius: width / 2 }
                }
            }

            Label {
                objectName: "listen-error"
                visible: sheetModel.playerError !== ""
                text: sheetModel.playerError
                color: Theme.colors.error
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "listen-in-music-app"
                visible: sheetModel.playingInMusicApp
                text: L10n.listenPlayingInMusicApp
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }

            SectionHeader {
                visible: sheetModel.libraryShown
                title: L10n.listenYourLibrary
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 0
            }
            Item {
                objectName: "listen-library-section"
                visible: sheetModel.libraryShown
                implicitHeight: visible ? librarySection.implicitHeight : 0
                Layout.fillWidth: true
                Column {
                    id: librarySection
                    width: parent.width
                    Rectangle {
                        visible: sheetModel.access === "notDetermined"
                        width: parent.width
                        height: visible ? accessColumn.implicitHeight + 32 : 0
                        radius: Theme.radius
                        color: Theme.colors.surfaceContainer
                        ColumnLayout {
                            id: accessColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 8
                            Label {
                                text: L10n.listenSearchLibrary
                                font.pixelSize: 16
                                font.weight: Theme.titleWeight
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            Label {
                                text: L10n.listenLibraryAccessExplanation
                                color: Theme.colors.onSurfaceVariant
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                            }
                            ActionButton {
                                objectName: "listen-library-access"
                                text: L10n.listenAllow
                                onClicked: sheetModel.allow()
                            }
                        }
                    }
                    Label {
                        objectName: "listen-library-denied"
                        visible: sheetModel.access === "denied" || sheetModel.access === "restricted"
                        width: parent.width
                        text: L10n.listenLibraryDenied
                        color: Theme.colors.onSurfaceVariant
                        wrapMode: Text.Wrap
                    }
                    ListenSectionBody {
                        objectName: "listen-library-body"
                        visible: sheetModel.access === "authorized"
                        width: parent.width
                        phase: sheetModel.libraryState
                        loadingText: L10n.listenSearchingLibrary
                        errorText: sheetModel.libraryError
                        noneText: L10n.listenNotInLibrary
                        noneKey: "listen-library-none"
                        album: sheetModel.libraryAlbum
                        onOpenRequested: address => content.openLink(address)
                    }
                }
            }

            SectionHeader {
                title: L10n.listenOnlinePreview
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 0
            }
            ListenSectionBody {
                objectName: "listen-online-section"
                Layout.fillWidth: true
                phase: sheetModel.onlineState
                loadingText: L10n.listenSearchingPreview
                errorText: sheetModel.onlineError
                errorKey: "listen-online-error"
                noneText: L10n.listenNoPreviewTryLinks
                noneKey: "listen-online-none"
                album: sheetModel.onlineAlbum
                credit: true
                onOpenRequested: address => content.openLink(address)
            }

            SectionHeader {
                title: L10n.listenMoreSources
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 0
            }
            Flow {
                objectName: "listen-links"
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: sheetModel.links
                    delegate: LinkChip {
                        id: searchLink
                        required property string label
                        required property string uri
                        required property bool video
                        objectName: "listen-link-" + label
                        text: label
                        iconName: video ? "smart_display" : "open_in_new"
                        onClicked: content.openLink(searchLink.uri)
                    }
                }
            }

            Label {
                objectName: "listen-privacy"
                text: L10n.listenPrivacyNote
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 12
            }
        }
    }
}
