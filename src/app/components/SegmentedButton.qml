pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One choice of a few shown as joined segments inside one rounded outline; exactly one is
// current and filled. Each segment's key is the control's own key, "-" and the option's value.
//     SegmentedButton { objectName: "form-media"; current: ...; onChosen: value => ...
//                       options: [{value: "vinyl", label: L10n.mediaVinyl, icon: "album"}, ...] }
// `icon` is optional; `checkMark: false` leaves out the check before the current label.
Item {
    id: control

    // [{value, label, icon}]
    property var options: []
    property string current
    property bool checkMark: true
    readonly property real radius: height / 2

    signal chosen(string value)

    implicitHeight: 40
    implicitWidth: segments.implicitWidth
    Accessible.role: Accessible.Grouping

    RowLayout {
        id: segments
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: control.options
            delegate: AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool isCurrent: modelData.value === control.current
                readonly property bool first: index === 0
                readonly property bool last: index === control.options.length - 1
                // An end segment of several: its fill is rounded on the outer side only.
                readonly property bool split: first !== last
                readonly property string iconName: modelData.icon !== undefined ? modelData.icon : ""
                readonly property string shownIcon: isCurrent && control.checkMark ? "check" : iconName
                readonly property color fill: isCurrent ? Theme.colors.primaryContainer
                                                        : hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                readonly property color ink: isCurrent ? Theme.colors.onPrimaryContainer : Theme.colors.onSurface

                objectName: control.objectName + "-" + modelData.value
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                implicitWidth: label.implicitWidth + (shownIcon !== "" ? 24 : 0) + 32
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isCurrent
                Accessible.name: modelData.label

                // The fill keeps the outline's rounded ends: an end segment's outer half is cut from a
                // rounded shape, its inner half is a plain rectangle. The two never overlap, so a
                // control drawn half transparent (disabled) shows one even fill.
                background: Item {
                    Item {
                        x: segment.split && segment.last ? segment.width / 2 : 0
                        width: segment.split ? segment.width / 2 : segment.width
                        height: segment.height
                        clip: segment.split
                        Rectangle {
                            x: -parent.x
                            width: segment.width
                            height: segment.height
                            radius: segment.first || segment.last ? control.radius : 0
                            color: segment.fill
                        }
                    }
                    Rectangle {
                        visible: segment.split
                        x: segment.first ? segment.width / 2 : 0
                        width: segment.width / 2
                        height: segment.height
                        color: segment.fill
                    }
                    Rectangle {
                        visible: !segment.first
                        width: 1
                        height: segment.height
                        color: Theme.colors.outline
                    }
                }
                // The layout lives outside the deferred content property: the width reads its label.
                contentItem: segmentLayout

                RowLayout {
                    id: segmentLayout
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    Icon {
                        visible: segment.shownIcon !== ""
                        name: segment.shownIcon
                        size: 18
                        color: segment.ink
                    }
                    Label {
                        id: label
                        text: segment.modelData.label
                        elide: Text.ElideRight
                        Layout.maximumWidth: Math.max(0, segment.width - (segment.shownIcon !== "" ? 48 : 24))
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: segment.ink
                    }
                    Item { Layout.fillWidth: true }
                }
                onClicked: control.chosen(modelData.value)
                FocusRing {
                    radius: segment.first || segment.last ? control.radius - inset : Theme.radius
                }
            }
        }
    }

    // The outline above the fills, so that no fill covers it.
    Rectangle {
        anchors.fill: parent
        radius: control.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.colors.outline
    }
}
