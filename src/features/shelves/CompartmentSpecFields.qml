pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The input fields of one compartment size row: inner width, height and depth in centimetres, the
// medium and the capacity, and below them the linked text, the relink action and the calculated
// capacity. The fields only report changes; the owning dialog recomputes and links rows.
ColumnLayout {
    id: fields

    required property SpecController spec
    required property string keyPrefix
    property string linkedText
    property bool canRelink: false
    signal edited(bool size)
    signal relink()

    spacing: 4

    Flow {
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: [{key: "width", label: L10n.compartmentWidth}, {key: "height", label: L10n.compartmentHeight},
                    {key: "depth", label: L10n.compartmentDepth}]
            delegate: TextField {
                id: sizeField
                required property var modelData
                objectName: fields.keyPrefix + "-" + modelData.key
                width: 84
                placeholderText: modelData.label
                text: fields.spec[modelData.key]
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                rightPadding: unit.implicitWidth + 12
                ToolTip.visible: hovered || activeFocus
                ToolTip.text: modelData.label
                onTextEdited: {
                    fields.spec[sizeField.modelData.key] = text
                    fields.edited(true)
                }
                Label {
                    id: unit
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: "cm"
                    color: Theme.colors.onSurfaceVariant
                }
            }
        }
        ComboBox {
            objectName: fields.keyPrefix + "-media"
            width: 170
            model: [L10n.appCompartmentKindLp, L10n.appCompartmentKindEp, L10n.appCompartmentKindCd, L10n.appCompartmentKindMixed]
            currentIndex: fields.spec.media
            ToolTip.visible: hovered
            ToolTip.text: L10n.compartmentMediaLabel
            onActivated: index => {
                fields.spec.media = index
                fields.edited(true)
            }
        }
        TextField {
            objectName: fields.keyPrefix + "-capacity"
            width: 96
            placeholderText: L10n.compartmentCapacityLabel
            text: fields.spec.capacity
            inputMethodHints: Qt.ImhDigitsOnly
            ToolTip.visible: hovered || activeFocus
            ToolTip.text: L10n.compartmentCapacityLabel
            onTextEdited: {
                fields.spec.capacity = text
                fields.edited(false)
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        visible: fields.linkedText !== "" || fields.canRelink || fields.spec.hint !== ""

        Row {
            objectName: fields.keyPrefix + "-linked"
            visible: fields.linkedText !== ""
            spacing: 4
            Icon { name: "link"; size: 14; color: Theme.colors.onSurfaceVariant; anchors.verticalCenter: parent.verticalCenter }
            Label { text: fields.linkedText; font.pixelSize: 12; color: Theme.colors.onSurfaceVariant }
        }
        ActionButton {
            objectName: fields.keyPrefix + "-relink"
            visible: fields.canRelink
            kind: "text"
            text: L10n.compartmentRelink
            onClicked: fields.relink()
        }
        Label {
            objectName: fields.keyPrefix + "-hint"
            visible: fields.spec.hint !== ""
            width: Math.min(implicitWidth, fields.width)
            wrapMode: Text.Wrap
            text: fields.spec.hint
            font.pixelSize: 12
            color: fields.spec.hintIsWarning ? Theme.colors.error : Theme.colors.onSurfaceVariant
        }
    }
}
