import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The head of the adopt page: the cover (from the catalogue, through its client's image headers;
// else the scan's front photo; else the placeholder), title, artists, facts, barcode, format
// details and the catalogue's credit; "Listen" for a release without tracks.
RowLayout {
    id: header

    property adoptRelease release
    readonly property bool hasAddress: release.thumbUrl !== ""

    signal listen()

    spacing: 16

    Item {
        Layout.preferredWidth: 120
        Layout.preferredHeight: 120
        Layout.alignment: Qt.AlignTop
        RemoteImage {
            id: remote
            objectName: "adopt-cover"
            anchors.fill: parent
            visible: header.hasAddress && ready
            app: App
            url: header.release.thumbUrl
            catalogSource: header.release.source
            radius: 8
            decodeWidth: Math.round(120 * Screen.devicePixelRatio)
        }
        CoverImage {
            anchors.fill: parent
            visible: !header.hasAddress || !remote.ready
            hash: header.hasAddress ? "" : header.release.frontHash
            seed: header.release.title
            radius: 8
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 3
        Label {
            objectName: "adopt-title"
            Layout.fillWidth: true
            text: header.release.title
            font: Theme.type.titleLarge
            color: Theme.colors.onSurface
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            text: header.release.artist
            color: Theme.colors.primary
            wrapMode: Text.Wrap
        }
        Label {
            visible: text !== ""
            Layout.fillWidth: true
            text: header.release.facts
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "adopt-barcode"
            visible: text !== ""
            Layout.fillWidth: true
            text: header.release.barcode
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            elide: Text.ElideRight
        }
        Label {
            visible: text !== ""
            Layout.fillWidth: true
            text: header.release.formatDetails
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        DiscogsCredit {
            objectName: "adopt-discogs-credit"
            // The text button's own padding would indent the credit against the facts above it.
            Layout.leftMargin: -leftPadding
            visible: header.release.discogsPage !== ""
            url: header.release.discogsPage
        }
        Label {
            visible: header.release.discogsPage === "" && text !== ""
            Layout.fillWidth: true
            text: header.release.attribution
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        ActionButton {
            objectName: "adopt-listen"
            visible: header.release.present && !header.release.hasTracks
            kind: "outlined"
            iconName: "headphones"
            text: L10n.scanListen
            onClicked: header.listen()
            FocusRing {}
        }
    }
}
