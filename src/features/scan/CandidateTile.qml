import QtQuick
import QtQuick.Controls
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

    contentItem: CandidateTileContent { tile: tile }
    FocusRing {}
}
