import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One catalogue hit as a list card: title, artist, a line of facts, the catalogue and how sure
// the identification is. A tap acts on it.
ItemDelegate {
    id: tile

    // {id, title, artist, facts, source, percent}
    property var candidate: ({})
    property bool selected: false

    signal tapped()

    horizontalPadding: 12
    verticalPadding: 10
    focusPolicy: Qt.StrongFocus
    Accessible.name: (candidate.artist ? candidate.artist + " – " : "") + (candidate.title || "")
    onClicked: tile.tapped()

    background: Rectangle {
        radius: Theme.radius
        color: tile.selected ? Theme.colors.primaryContainer
                             : tile.hovered ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
    }

    contentItem: RowLayout {
        spacing: 12
        Icon {
            name: "album"
            color: Theme.colors.onSurfaceVariant
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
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
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Label {
                text: tile.candidate.facts || ""
                visible: text !== ""
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.alignment: Qt.AlignTop
            Label {
                text: tile.candidate.source || ""
                font.pixelSize: 12
                color: Theme.colors.onSurfaceVariant
                Layout.alignment: Qt.AlignRight
            }
            Label {
                text: (tile.candidate.percent !== undefined ? tile.candidate.percent : 0) + " %"
                font.pixelSize: 12
                font.weight: Theme.headingWeight
                color: Theme.colors.primary
                Layout.alignment: Qt.AlignRight
            }
        }
    }
    FocusRing {}
}
