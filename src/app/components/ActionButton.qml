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
    // Disabled, a button is drawn faded, as the style's own are, so it never looks like the
    // enabled one beside it: the label at 38 % of the text colour, a filled or tonal face at 12 %.
    readonly property color disabledInk: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                 Theme.colors.onSurface.b, 0.38)
    readonly property color disabledFace: Qt.rgba(Theme.colors.onSurface.r, Theme.colors.onSurface.g,
                                                  Theme.colors.onSurface.b, 0.12)
    readonly property color disabledFill: kind === "filled" || kind === "tonal" ? disabledFace : "transparent"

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
            color: button.enabled ? button.ink : button.disabledInk
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: button.enabled ? button.ink : button.disabledInk
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    background: Rectangle {
        implicitHeight: button.implicitHeight
        radius: Theme.radius
        color: button.enabled ? button.fill : button.disabledFill
        border.width: button.kind === "outlined" ? 1 : 0
        border.color: button.enabled ? Theme.colors.outline : button.disabledFace
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.ink
            opacity: button.down ? 0.16 : button.hovered ? 0.08 : 0
        }
    }

    FocusRing { inset: -3; radius: Theme.radius + 3 }
}
