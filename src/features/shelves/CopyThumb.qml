import QtQuick
import QtQuick.Controls
import Quorvale

// A copy as a small cover with title and artist, 90 wide: a frame when it is the marked copy, the
// selection tint and tick in selection mode, and its position in the compartment.
Item {
    id: thumb

    property string title
    property string artist
    property string coverHash
    property int position: -1
    property bool marked: false
    // -1: no selection mark; 0: not selected; 1: selected.
    property int selectionMark: -1

    // The family a label here would take from the window: the texts below are plain texts, as a
    // screen makes many covers and a label costs more to make.
    readonly property string fontFamily: ApplicationWindow.window ? ApplicationWindow.window.font.family
                                                                  : Theme.type.labelSmall.family

    implicitWidth: 90
    implicitHeight: 132

    CoverImage {
        id: cover
        width: 90
        size: 90
        radius: 6
        hash: thumb.coverHash
        seed: thumb.title
    }
    Loader {
        id: selection
        anchors.fill: cover
        active: thumb.selectionMark >= 0
        source: "CopySelectionMark.qml"
    }
    Binding {
        target: selection.item
        property: "selected"
        value: thumb.selectionMark === 1
        when: selection.status === Loader.Ready
    }
    Rectangle {
        objectName: "copy-marked"
        anchors.fill: cover
        radius: 6
        visible: thumb.marked || thumb.selectionMark === 1
        color: "transparent"
        border.width: 3
        border.color: Theme.colors.primary
    }
    Rectangle {
        visible: thumb.position >= 0
        x: 4
        y: 4
        width: positionLabel.implicitWidth + 8
        height: positionLabel.implicitHeight + 2
        radius: 3
        color: Qt.rgba(0, 0, 0, 0.65)
        Text {
            id: positionLabel
            anchors.centerIn: parent
            text: thumb.position
            color: "white"
            font.family: thumb.fontFamily
            font.pixelSize: 10
            font.bold: true
        }
    }
    Text {
        id: titleLabel
        anchors.top: cover.bottom
        anchors.topMargin: 3
        width: 90
        text: thumb.title
        elide: Text.ElideRight
        font.family: thumb.fontFamily
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.colors.onSurface
    }
    Text {
        anchors.top: titleLabel.bottom
        width: 90
        text: thumb.artist
        elide: Text.ElideRight
        font.family: thumb.fontFamily
        font.pixelSize: 11
        color: Theme.colors.onSurfaceVariant
    }
}
