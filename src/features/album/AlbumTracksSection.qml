import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The tracklist with its play controls, or the listen button and the streaming links.
ColumnLayout {
    id: section

    required property AlbumDetailModel vm

    spacing: 8

    PlayableTracklist {
        objectName: "album-tracks"
        visible: section.vm.tracks.count > 0
        Layout.fillWidth: true
        Layout.topMargin: 16
        query: section.vm.listenQuery
        tracks: section.vm.tracks
    }
    ActionButton {
        objectName: "album-listen"
        visible: section.vm.tracks.count === 0
        Layout.topMargin: 24
        kind: "tonal"
        iconName: "headphones"
        text: L10n.listenAction
        onClicked: Listen.showListenSheet(section, section.vm.listenQuery)
    }
    StreamingLinks {
        visible: section.vm.tracks.count === 0
        Layout.fillWidth: true
        query: section.vm.listenQuery
    }
}
