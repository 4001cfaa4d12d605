import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// What a candidate tile shows inside its card; see CandidateTile.
ColumnLayout {
    id: content

    // The CandidateTile it belongs to.
    required property var tile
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
                seed: content.tile.candidate.title || ""
                radius: 6
                visible: !cover.ready
            }
            RemoteImage {
                id: cover
                anchors.fill: parent
                app: App
                url: content.tile.candidate.thumbnail || ""
                catalogSource: content.tile.candidate.sourceName || ""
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
                text: content.tile.candidate.title || ""
                font.pixelSize: 15
                font.weight: Theme.headingWeight
                color: Theme.colors.onSurface
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: content.tile.candidate.artist || ""
                visible: text !== ""
                color: Theme.colors.onSurfaceVariant
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "candidate-facts"
                text: content.tile.candidate.facts || ""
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
                    visible: (content.tile.candidate.media || "") !== ""
                    media: content.tile.candidate.media || "vinyl"
                    format: content.tile.candidate.format || ""
                    compact: true
                }
                Rectangle {
                    objectName: "candidate-source"
                    visible: (content.tile.candidate.source || "") !== ""
                    implicitWidth: sourceLabel.implicitWidth + 12
                    implicitHeight: sourceLabel.implicitHeight + 4
                    width: implicitWidth
                    height: implicitHeight
                    radius: 6
                    // Outlined like the other chips, on a fill of its own: the tile's colour
                    // changes with selection and hover, and the chip must show on each of them.
                    color: Theme.colors.surfaceContainerLowest
                    border.width: 1
                    border.color: Theme.colors.outline
                    Label {
                        id: sourceLabel
                        anchors.centerIn: parent
                        text: content.tile.candidate.source || ""
                        font.pixelSize: 11
                        color: Theme.colors.onSurfaceVariant
                    }
                }
                OwnershipBadge {
                    visible: content.tile.candidate.owned !== undefined
                    ownership: content.tile.candidate.owned !== undefined ? content.tile.candidate.owned : ({})
                    maximumWidth: content.tile.availableWidth - 84
                }
            }
            RowLayout {
                objectName: "candidate-score"
                visible: content.tile.candidate.percent !== undefined
                spacing: 8
                Layout.topMargin: 2
                MeterBar {
                    value: content.tile.candidate.score || 0
                    barColor: content.tile.scoreInk
                    Layout.preferredWidth: 70
                    Layout.preferredHeight: 6
                }
                Label {
                    objectName: "candidate-confidence"
                    text: content.tile.candidate.confidence || ((content.tile.candidate.percent || 0) + "%")
                    font.pixelSize: 12
                    font.bold: true
                    color: content.tile.scoreInk
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "candidate-reasons"
                text: content.tile.candidate.reasons || ""
                visible: text !== ""
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ToolButton {
            objectName: "listen-" + content.tile.idSuffix
            visible: content.tile.listenable
            Layout.alignment: Qt.AlignTop
            Accessible.name: L10n.scanListen
            ToolTip.visible: hovered
            ToolTip.text: L10n.scanListen
            contentItem: Icon {
                name: "headphones"
                color: Theme.colors.primary
            }
            onClicked: {
                Listen.showListenSheet(content.tile, content.tile.candidate.listenQuery || {})
                content.tile.listen()
            }
            FocusRing {}
        }
    }

    RowLayout {
        visible: content.tile.adoptLabel !== "" || (content.tile.candidate.discogsId || "") !== ""
        spacing: 8
        Layout.fillWidth: true
        ActionButton {
            objectName: "candidate-adopt-" + content.tile.idSuffix
            visible: content.tile.adoptLabel !== ""
            kind: "tonal"
            iconName: "check"
            text: content.tile.adoptLabel
            enabled: content.tile.tappable
            onClicked: content.tile.tapped()
        }
        Item { Layout.fillWidth: true }
        DiscogsCredit {
            visible: (content.tile.candidate.discogsId || "") !== ""
            releaseId: visible ? content.tile.candidate.discogsId : undefined
        }
    }
}
