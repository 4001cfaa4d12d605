import QtQuick
import QtQuick.Controls
import Quorvale

// The round play button of a track: a stop icon while the track plays.
ToolButton {
    id: button

    property bool playing: false
    property string tooltip

    implicitWidth: 40
    implicitHeight: 40
    Accessible.name: tooltip
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip

    contentItem: Icon {
        name: button.playing ? "stop_circle" : "play_circle"
        size: 28
        color: !button.enabled ? Theme.colors.outline
             : button.playing ? Theme.colors.primary : Theme.colors.onSurfaceVariant
    }

    FocusRing { radius: width / 2 }
}
