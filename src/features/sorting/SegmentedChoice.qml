pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One choice of a few shown as joined segments; the current one is filled. Each segment's key is
// the control's own key, "-" and the option's value.
Rectangle {
    id: control

    // [{value, label}]
    property var options: []
    property string current
    signal chosen(string value)

    implicitHeight: 40
    implicitWidth: segments.implicitWidth
    radius: height / 2
    color: "transparent"
    border.width: 1
    border.color: Theme.colors.outline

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
                readonly property color tint: isCurrent ? Theme.colors.secondaryContainer
                                            : hovered ? Theme.colors.surfaceContainerHigh : "transparent"
                objectName: control.objectName + "-" + modelData.value
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                implicitWidth: label.implicitWidth + 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isCurrent
                Accessible.name: modelData.label
                // The fill stays inside the outline and keeps the control's round ends on the
                // outer segments (clipping would cut it square).
                background: Item {
                    Rectangle {
                        x: segment.first ? control.border.width : 0
                        y: control.border.width
                        width: parent.width - (segment.first ? control.border.width : 0) - (segment.last ? control.border.width : 0)
                        height: parent.height - 2 * control.border.width
                        radius: segment.first || segment.last ? height / 2 : 0
                        color: segment.tint
                    }
                    // Squares the inner side of an outer segment again.
                    Rectangle {
                        visible: segment.first !== segment.last
                        x: segment.first ? parent.width / 2 : 0
                        y: control.border.width
                        width: parent.width / 2
                        height: parent.height - 2 * control.border.width
                        color: segment.tint
                    }
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: Theme.colors.outline
                    }
                }
                // The label's id makes this assignment immediate, which costs nothing for a few segments.
                contentItem: RowLayout { // qmllint disable deferred-property-id
                    spacing: 6
                    Item { Layout.fillWidth: true }
                    Icon {
                        visible: segment.isCurrent
                        name: "check"
                        size: 18
                        color: Theme.colors.onSecondaryContainer
                    }
                    Label {
                        id: label
                        text: segment.modelData.label
                        elide: Text.ElideRight
                        Layout.maximumWidth: segment.width - 48
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: segment.isCurrent ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                    }
                    Item { Layout.fillWidth: true }
                }
                onClicked: control.chosen(modelData.value)
                FocusRing {}
            }
        }
    }
}
