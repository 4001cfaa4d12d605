import QtQuick
import QtQuick.Layouts
import Quorvale

// The details table and the links to the catalogues' pages.
ColumnLayout {
    id: section

    required property AlbumDetailModel vm

    spacing: 0

    SectionHeader { title: L10n.albumDetailsSection; Layout.fillWidth: true }
    EnrichCard {
        editionId: section.vm.editionId
        Layout.fillWidth: true
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: table.implicitHeight + 24
        radius: Theme.radius
        color: Theme.colors.surfaceContainerLow
        FactRows {
            id: table
            objectName: "album-info"
            anchors.fill: parent
            anchors.margins: 12
            model: section.vm.infoRows
        }
    }
    Flow {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 8
        RelinkButton { editionId: section.vm.editionId }
        DiscogsCredit {
            objectName: "album-discogs-credit"
            visible: section.vm.discogsLink !== ""
            url: section.vm.discogsLink
        }
        ActionButton {
            objectName: "album-musicbrainz"
            visible: section.vm.musicBrainzLink !== ""
            kind: "text"
            iconName: "open_in_new"
            text: "MusicBrainz"
            onClicked: section.vm.openLink(section.vm.musicBrainzLink)
        }
    }
}
