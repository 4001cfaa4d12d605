import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One ranked catalogue hit as a card: cover, title, artist, facts, chips, how sure the
// identification is and why, and its actions. The whole card is one tap target; it takes the
// primary container colour while selected.
ItemDelegate {
    id: tile

    // A candidate's tile data (candidateTileData): id, key, sourceName, source, title, artist,
    // facts, media, format, thumbnail, score, percent, scoreColor, confidence, reasons, discogsId,
    // and owned ({exact, text, color}) when the collection holds it.
    property var candidate: ({})
    property bool selected: false
    // Without a tap action the card is inert.
    property bool tappable: true
    // The label of the adopt button; none without one.
    property string adoptLabel
    // Shows the listen button: it opens the listen sheet for the hit and emits `listen`.
    property bool listenable: false

    readonly property string idSuffix: (candidate.sourceName || "") + "-" + (candidate.id || "")
    readonly property color scoreInk: candidate.scoreColor !== undefined ? candidate.scoreColor : "#8A8A93"

    signal tapped()
    signal listen()

    horizontalPadding: 12
    verticalPadding: 10
    enabled: true
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.name: (candidate.artist ? candidate.artist + " – " : "") + (candidate.title || "")
    onClicked: if (tappable) tile.tapped()

    background: Rectangle {
        radius: Theme.radius
        color: tile.selected ? Theme.colors.primaryContainer
                             : tile.hovered ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
    }

    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Item {
                objectName: "candidate-cover"
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                Layout.alignment: Qt.AlignTop
                CoverPlaceholder {
                    anchors.fill: parent
                    seed: tile.candidate.title || ""
                    radius: 6
                    visible: !cover.ready
                }
                RemoteImage {
                    id: cover
                    anchors.fill: parent
                    app: App
                    url: tile.candidate.thumbnail || ""
                    catalogSource: tile.candidate.sourceName || ""
                    radius: 6
                    decodeWidth: Math.round(72 * Screen.devicePixelRatio)
                }
            }

            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Label {
                    objectName: "candidate-title"
                    text: tile.candidate.title || ""
                    font.pixelSize: 15
                    font.weight: Theme.headingWeight
                    color: Theme.colors.onSurface
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: tile.candidate.artist || ""
                    visible: text !== ""
                    color: Theme.colors.onSurfaceVariant
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "candidate-facts"
                    text: tile.candidate.facts || ""
                    visible: text !== ""
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    MediaBadge {
                        visible: (tile.candidate.media || "") !== ""
                        media: tile.candidate.media || "vinyl"
                        format: tile.candidate.format || ""
                        compact: true
                    }
                    Rectangle {
                        objectName: "candidate-source"
                        visible: (tile.candidate.source || "") !== ""
                        implicitWidth: sourceLabel.implicitWidth + 12
                        implicitHeight: sourceLabel.implicitHeight + 4
                        width: implicitWidth
                        height: implicitHeight
                        radius: 6
                        color: Theme.colors.surfaceContainerHighest
                        Label {
                            id: sourceLabel
                            anchors.centerIn: parent
                            text: tile.candidate.source || ""
                            font.pixelSize: 11
                            color: Theme.colors.onSurfaceVariant
                        }
                    }
                    OwnershipBadge {
                        visible: tile.candidate.owned !== undefined
                        ownership: tile.candidate.owned !== undefined ? tile.candidate.owned : ({})
                        maximumWidth: tile.availableWidth - 84
                    }
                }
                RowLayout {
                    objectName: "candidate-score"
                    visible: tile.candidate.percent !== undefined
                    spacing: 8
                    Layout.topMargin: 2
                    MeterBar {
                        value: tile.candidate.score || 0
                        barColor: tile.scoreInk
                        Layout.preferredWidth: 70
                        Layout.preferredHeight: 6
                    }
                    Label {
                        objectName: "candidate-confidence"
                        text: tile.candidate.confidence || ((tile.candidate.percent || 0) + "%")
                        font.pixelSize: 12
                        font.bold: true
                        color: tile.scoreInk
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                Label {
                    objectName: "candidate-reasons"
                    text: tile.candidate.reasons || ""
                    visible: text !== ""
                    font.pixelSize: 12
                    color: Theme.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }

            ToolButton {
                objectName: "listen-" + tile.idSuffix
                visible: tile.listenable
                Layout.alignment: Qt.AlignTop
                Accessible.name: L10n.scanListen
                ToolTip.visible: hovered
                ToolTip.text: L10n.scanListen
                contentItem: Icon {
                    name: "headphones"
                    color: Theme.colors.primary
                }
                onClicked: {
                    Listen.showListenSheet(tile, tile.candidate.listenQuery || {})
                    tile.listen()
                }
                FocusRing {}
            }
        }

        RowLayout {
            visible: tile.adoptLabel !== "" || (tile.candidate.discogsId || "") !== ""
            spacing: 8
            Layout.fillWidth: true
            ActionButton {
                objectName: "candidate-adopt-" + tile.idSuffix
                visible: tile.adoptLabel !== ""
                kind: "tonal"
                iconName: "check"
                text: tile.adoptLabel
                enabled: tile.tappable
                onClicked: tile.tapped()
            }
            Item { Layout.fillWidth: true }
            DiscogsCredit {
                visible: (tile.candidate.discogsId || "") !== ""
                releaseId: visible ? tile.candidate.discogsId : undefined
            }
        }
    }
    FocusRing {}
}
