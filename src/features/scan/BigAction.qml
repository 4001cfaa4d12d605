import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// A large tile with an icon, a title and a subtitle. A primary tile is filled with the primary
// colour and has the larger icon. Without `active` it is inert.
AbstractButton {
    id: action

    property string iconName
    property string title
    property string subtitle
    property bool primary: false
    property bool active: true

    readonly property color ink: primary ? Theme.colors.onPrimary : Theme.colors.onSurface

    enabled: active
    focusPolicy: active ? Qt.StrongFocus : Qt.NoFocus
    padding: primary ? 20 : 16
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: subtitle

    background: Rectangle {
        radius: 16
        color: action.primary ? Theme.colors.primary
                              : action.hovered ? Theme.colors.surfaceContainerHighest : Theme.colors.surfaceContainerHigh
    }
    contentItem: ColumnLayout {
        spacing: 6
        Icon {
            name: action.iconName
            size: action.primary ? 34 : 26
            color: action.primary ? action.ink : Theme.colors.primary
        }
        Label {
            text: action.title
            font.pixelSize: action.primary ? 18 : 15
            font.weight: Theme.headingWeight
            color: action.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: action.subtitle
            visible: text !== ""
            font.pixelSize: 12
            color: action.ink
            opacity: 0.75
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
    }
    FocusRing {}
}
