pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// Title block and covers: side by side when wide (covers 300 wide, the text at their foot),
// stacked and centred when narrow.
GridLayout {
    id: header

    property albumHeader content
    // The images as a list model (`count`, `get`), as the cover pager takes them.
    property var images: null
    property string sortLine
    property string heroTag
    property bool wide: true

    columns: wide ? 2 : 1
    columnSpacing: 24
    rowSpacing: 16

    CoverPager {
        id: pager
        Layout.preferredWidth: header.wide ? 300 : Math.min(320, header.width)
        Layout.maximumWidth: Layout.preferredWidth
        Layout.alignment: header.wide ? Qt.AlignTop : Qt.AlignHCenter
        images: header.images
        title: header.content.title
        heroTag: header.heroTag
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: header.wide ? Qt.AlignBottom : Qt.AlignTop
        spacing: 8
        Label {
            objectName: "album-title"
            Layout.fillWidth: true
            text: header.content.title
            wrapMode: Text.Wrap
            horizontalAlignment: header.wide ? Text.AlignLeft : Text.AlignHCenter
            font.pixelSize: 28
            font.weight: Theme.headingWeight
            color: Theme.colors.onSurface
        }
        Label {
            objectName: "album-artist"
            Layout.fillWidth: true
            text: header.content.artist
            wrapMode: Text.Wrap
            horizontalAlignment: header.wide ? Text.AlignLeft : Text.AlignHCenter
            font.pixelSize: 18
            font.weight: Theme.titleWeight
            color: Theme.colors.primary
        }
        WrapRow {
            objectName: "album-facts"
            Layout.fillWidth: true
            spacing: 10
            centered: !header.wide
            MediaBadge {
                media: header.content.media || "vinyl"
                format: header.content.format
            }
            Repeater {
                model: header.content.facts
                delegate: Label {
                    required property albumFact modelData
                    text: modelData.text
                    height: 24
                    verticalAlignment: Text.AlignVCenter
                    color: modelData.dimmed ? Theme.colors.onSurfaceVariant : Theme.colors.onSurface
                }
            }
        }
        Label {
            objectName: "album-sort-group"
            visible: header.sortLine !== ""
            Layout.fillWidth: true
            text: header.sortLine
            wrapMode: Text.Wrap
            horizontalAlignment: header.wide ? Text.AlignLeft : Text.AlignHCenter
            font: Theme.type.bodySmall
            color: Theme.colors.onSurfaceVariant
        }
        WrapRow {
            objectName: "album-chips"
            visible: header.content.chips.length > 0
            Layout.fillWidth: true
            spacing: 6
            rowSpacing: 6
            centered: !header.wide
            Repeater {
                model: header.content.chips
                delegate: ChipBase {
                    required property string modelData
                    text: modelData
                    implicitHeight: 26
                    focusPolicy: Qt.NoFocus
                }
            }
        }
    }
}
