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

    implicitHeight: shown.implicitHeight

    Loader {
        id: shown
        width: body.width
        sourceComponent: body.phase === "loading" ? loading
                       : body.phase === "failed" ? failure
                       : body.phase === "found" && body.album ? card
                       : body.phase === "none" ? none : null
    }

    Component {
        id: loading
        ListenLoadingRow { text: body.loadingText }
    }
    Component {
        id: failure
        Label {
            objectName: body.errorKey
            text: body.errorText
            color: Theme.colors.error
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: none
        Label {
            objectName: body.noneKey
            text: body.noneText
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
    }
    Component {
        id: card
        ListenAlbumCard {
            album: body.album
            credit: body.credit
            onOpenRequested: address => body.openRequested(address)
        }
    }
}
