import QtQuick
import QtQuick.Controls
import Quorvale

// The credit shown wherever online previews play: a link to the album at the store (disabled
// without an address) and the courtesy line. The store's badge is not shipped, so the link is
// always its text form.
Flow {
    id: credit

    property string address

    signal openRequested(string address)

    objectName: "apple-music-credit"
    spacing: 12

    ActionButton {
        id: link
        objectName: "apple-music-link"
        kind: "text"
        iconName: "open_in_new"
        text: L10n.listenAlbumInAppleMusic
        enabled: credit.address !== ""
        Accessible.role: Accessible.Link
        Accessible.name: L10n.listenOnAppleMusic
        onClicked: credit.openRequested(credit.address)
    }
    Label {
        objectName: "apple-music-courtesy"
        width: Math.min(implicitWidth, credit.width)
        height: Math.max(implicitHeight, link.height)
        verticalAlignment: Text.AlignVCenter
        text: L10n.listenPreviewsCourtesy
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: Theme.colors.onSurfaceVariant
    }
}
