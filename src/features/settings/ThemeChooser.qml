pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The three-way choice of the theme: system, light, dark. The segment of `mode` is selected;
// choosing one asks for it through `chosen(mode)`.
Item {
    id: chooser

    property string mode: "system"
    signal chosen(string mode)

    readonly property var segments: [
        {mode: "system", icon: "brightness_auto", label: L10n.settingsThemeSystem},
        {mode: "light", icon: "light_mode", label: L10n.settingsThemeLight},
        {mode: "dark", icon: "dark_mode", label: L10n.settingsThemeDark}
    ]

    implicitHeight: frame.implicitHeight + 24

    // A segment's icon and label, centred in the segment.
    component SegmentFace: Item {
        id: face
        required property string icon
        required property string label
        required property bool selected
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            Icon {
                name: face.icon
                size: 18
                color: face.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: face.label
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: face.selected ? Theme.colors.onSecondaryContainer : Theme.colors.onSurface
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.margins: 12
        implicitHeight: 40
        radius: Theme.radius
        color: "transparent"
        border.color: Theme.colors.outline
        clip: true

        RowLayout {
            anchors.fill: parent
            anchors.margins: 1
            spacing: 0
            Repeater {
                model: chooser.segments
                delegate: AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: chooser.mode === modelData.mode
                    objectName: "settings-theme-" + modelData.mode
                    checkable: false
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.label
                    Accessible.checked: selected
                    onClicked: chooser.chosen(modelData.mode)
                    background: Rectangle {
                        color: segment.selected ? Theme.colors.secondaryContainer
                             : segment.hovered ? Qt.rgba(0, 0, 0, 0.04) : "transparent"
                        // The end segments follow the frame's rounded corners on their outer side.
                        readonly property bool outer: segment.index === 0 || segment.index === chooser.segments.length - 1
                        radius: outer ? Theme.radius - 1 : 0
                        Rectangle {
                            visible: parent.outer
                            width: parent.radius
                            height: parent.height
                            x: segment.index === 0 ? parent.width - width : 0
                            color: parent.color
                        }
                        Rectangle {
                            visible: segment.index > 0
                            width: 1
                            height: parent.height
                            color: Theme.colors.outline
                        }
                    }
                    contentItem: SegmentFace {
                        icon: segment.selected ? "check" : segment.modelData.icon
                        label: segment.modelData.label
                        selected: segment.selected
                    }
                    FocusRing { radius: Theme.radius - 4 }
                }
            }
        }
    }
}
