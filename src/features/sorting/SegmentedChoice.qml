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
    clip: true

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
                objectName: control.objectName + "-" + modelData.value
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                implicitWidth: label.implicitWidth + 40
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.checked: isCurrent
                Accessible.name: modelData.label
                background: Rectangle {
                    color: segment.isCurrent ? Theme.colors.secondaryContainer
                                             : segment.hovered ? Theme.colors.surfaceContainerHigh : "transparent"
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
