import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quorvale

// A button with an optional leading icon in one of the four looks the screens use:
// "filled" (primary), "tonal" (secondary container), "outlined" and "text".
Button {
    id: button

    property string iconName
    property string kind: "filled"
    property color tint: Theme.colors.primary

    readonly property color fill: kind === "filled" ? tint
                                : kind === "tonal" ? Theme.colors.secondaryContainer : "transparent"
    readonly property color ink: kind === "filled" ? Theme.colors.onPrimary
                               : kind === "tonal" ? Theme.colors.onSecondaryContainer : tint

    implicitHeight: kind === "text" ? 36 : Theme.buttonHeight
    leftPadding: kind === "text" ? 12 : 20
    rightPadding: leftPadding
    flat: kind === "text" || kind === "outlined"
    highlighted: kind === "filled"
    Material.elevation: 0

    contentItem: Row {
        spacing: 8
        Icon {
            visible: button.iconName !== ""
            name: button.iconName
            size: 18
            color: button.enabled ? button.ink : Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: button.enabled ? button.ink : Theme.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        implicitHeight: button.implicitHeight
        radius: Theme.radius
        color: button.enabled ? button.fill : Qt.rgba(0, 0, 0, 0.08)
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: Theme.colors.outline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.ink
            opacity: button.down ? 0.16 : button.hovered ? 0.08 : 0
        }
    }

    FocusRing { inset: -3; radius: Theme.radius + 3 }
}
