import QtQuick
import QtQuick.Templates as T
import Quorvale

// The ring that shows which control has the keyboard focus after Tab or Shift+Tab (a pointer
// click shows none). Every focusable control of the application carries one as a child:
//     ItemDelegate { ... FocusRing {} }
// It follows the control's `visualFocus`, in the primary colour of the theme.
Rectangle {
    id: ring

    // The control whose focus it shows; its parent unless told otherwise.
    property T.Control control: parent as T.Control
    // How far inside the control's edge the ring is drawn.
    property real inset: 2

    objectName: "focus-ring"
    anchors.fill: parent
    anchors.margins: inset
    z: 100
    radius: Math.max(0, Theme.radius - inset)
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.colors.primary
    visible: ring.control !== null && ring.control.visualFocus
}
