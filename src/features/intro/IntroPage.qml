import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The common layout of an introduction page: a scrolling column, centred and at most 560 wide,
// with the page icon in a circle, the title, an optional lead text and the page's further views.
Flickable {
    id: page

    property string pageId
    property string icon
    property string title
    property string lead
    default property alias further: extra.data

    objectName: "intro-page-" + pageId
    contentHeight: column.implicitHeight + 32
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        width: Math.min(560, page.width - 48)
        x: (page.width - width) / 2
        y: 8
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 80
            height: 80
            radius: 40
            color: Theme.colors.primaryContainer
            Icon {
                anchors.centerIn: parent
                name: page.icon
                size: 40
                color: Theme.colors.onPrimaryContainer
            }
        }
        Label {
            text: page.title
            font.pixelSize: 24
            font.weight: Font.Bold
            color: Theme.colors.onSurface
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 20
        }
        Label {
            visible: page.lead !== ""
            text: page.lead
            font.pixelSize: 16
            color: Theme.colors.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.topMargin: 12
        }
        ColumnLayout {
            id: extra
            spacing: 0
            Layout.fillWidth: true
            // A layout is no wider than its widest child unless one of them fills; without this
            // the last page's buttons, none of which fills, stood at the left of the column.
            Layout.maximumWidth: Infinity
            Layout.topMargin: 20
        }
    }
}
