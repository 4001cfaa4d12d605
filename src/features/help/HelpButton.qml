import QtQuick
import QtQuick.Controls
import Quorvale

// A compact help button that opens the help at a chapter.
ToolButton {
    id: button

    property string topic
    property Router router

    objectName: "help-" + topic
    implicitHeight: 32
    implicitWidth: 32
    padding: 4
    ToolTip.visible: hovered
    ToolTip.text: L10n.helpOpen
    Accessible.name: L10n.helpOpen
    contentItem: Icon { name: "help_outline"; size: 20; color: Theme.colors.onSurfaceVariant }
    onClicked: if (router) router.openHelp(topic)
    FocusRing { inset: 0; radius: width / 2 }
}
