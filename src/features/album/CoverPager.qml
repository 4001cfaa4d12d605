pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The edition's covers: one square cover for fewer than two images (the title's placeholder for
// none), else pages with a dot per image and the kind of the page shown. The page index is kept
// within the images when the list shrinks.
ColumnLayout {
    id: pager

    // A list model whose rows have `hash` and `kindLabel`, read as `count` and `get(row)`.
    property var images: null
    property string title
    property string heroTag
    property int currentIndex: 0
    // Follows every change of the list, which the rows read through `get` depend on.
    readonly property int imageCount: images ? images.count : 0
    readonly property int shownIndex: Math.max(0, Math.min(currentIndex, imageCount - 1))

    spacing: 8

    CoverImage {
        visible: pager.imageCount < 2
        Layout.fillWidth: true
        Layout.preferredHeight: width
        hash: pager.imageCount > 0 ? pager.images.get(0).hash : ""
        seed: pager.title
        preferFull: true
        radius: 12
        shadow: true
        heroTag: pager.heroTag
    }

    ListView {
        id: pages
        objectName: "cover-pager"
        visible: pager.imageCount >= 2
        Layout.fillWidth: true
        Layout.preferredHeight: width
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 250
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: pager.imageCount >= 2 ? pager.images : null
        currentIndex: pager.shownIndex
        onCurrentIndexChanged: if (visible && currentIndex >= 0) pager.currentIndex = currentIndex
        delegate: Item {
            id: page
            required property string hash
            required property int index
            objectName: "cover-page-" + index
            width: pages.width
            height: pages.width
            CoverImage {
                anchors.fill: parent
                anchors.margins: 6
                hash: page.hash
                seed: pager.title
                preferFull: true
                radius: 12
                shadow: true
                heroTag: page.index === 0 ? pager.heroTag : ""
            }
        }
    }

    Row {
        visible: pager.imageCount >= 2
        Layout.alignment: Qt.AlignHCenter
        spacing: 6
        Repeater {
            model: pager.imageCount >= 2 ? pager.imageCount : 0
            delegate: Rectangle {
                id: dot
                required property int index
                readonly property bool current: index === pager.shownIndex
                objectName: "cover-dot-" + index
                width: current ? 20 : 8
                height: 8
                radius: 4
                color: current ? Theme.colors.primary : Theme.colors.outlineVariant
                Behavior on width { NumberAnimation { duration: 150 } }
                TapHandler {
                    onTapped: {
                        pager.currentIndex = dot.index
                        pages.currentIndex = dot.index
                    }
                }
            }
        }
    }

    Label {
        objectName: "cover-page-label"
        visible: pager.imageCount >= 2
        Layout.alignment: Qt.AlignHCenter
        text: pager.imageCount >= 2 ? pager.images.get(pager.shownIndex).kindLabel : ""
        font: Theme.type.bodySmall
        color: Theme.colors.onSurfaceVariant
    }
}
