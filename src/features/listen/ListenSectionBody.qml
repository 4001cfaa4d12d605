pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Quorvale

// One search of the listen sheet by its state: a loading row, its error, what to say when
// nothing was found, or the album's card.
Item {
    id: body

    // "loading", "failed", "none" or "found"
    property string phase
    property string loadingText
    property string errorText
    property string errorKey
    property string noneText
    property string noneKey
    property ListenAlbumModel album: null
    property bool credit: false

    signal openRequested(string address)

    implicitHeight: visible ? shown.implicitHeight : 0

    Column {
        id: shown
        width: body.width

        ListenLoadingRow {
            visible: body.phase === "loading"
            width: parent.width
            text: body.loadingText
        }
        Label {
            objectName: body.errorKey
            visible: body.phase === "failed"
            width: parent.width
            text: body.errorText
            color: Theme.colors.error
            wrapMode: Text.Wrap
        }
        Label {
            objectName: body.noneKey
            visible: body.phase === "none"
            width: parent.width
            text: body.noneText
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        // A repeater rather than a loader: the card needs the album, which is there only when found.
        Repeater {
            model: body.phase === "found" && body.album !== null ? 1 : 0
            delegate: ListenAlbumCard {
                width: shown.width
                album: body.album
                credit: body.credit
                onOpenRequested: address => body.openRequested(address)
            }
        }
    }
}
