import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A section title filling the row, with an optional trailing view limited to the row's width
// minus 140.
RowLayout {
    id: header
    property string title
    property Component trailing: null

    spacing: 8
    Layout.topMargin: 24
    Layout.bottomMargin: 10

    Label {
        text: header.title
        font.pixelSize: 16
        font.weight: Theme.titleWeight
        font.letterSpacing: -0.1
        color: Theme.colors.onSurface
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Loader {
        sourceComponent: header.trailing
        visible: header.trailing !== null
        Layout.maximumWidth: Math.max(0, header.width - 140)
    }
}
