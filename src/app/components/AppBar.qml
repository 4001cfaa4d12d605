import QtQuick
import QtQuick.Controls
import Quorvale

// The bar at the top of a page. It lies above the page's content, on the surface colour, so a
// list scrolled under it passes behind its buttons instead of over them; once content has passed
// under it, a hairline sets it off.
ToolBar {
    id: bar

    // Whether content lies under the bar (a list scrolled away from its top).
    property bool scrolledUnder: false

    objectName: "app-bar"
    z: 1
    // The bar keeps its height when its buttons hide: a page whose bar shows none would
    // otherwise move its content up.
    background: Rectangle {
        objectName: "app-bar-background"
        implicitHeight: 48
        color: Theme.colors.surface
        Rectangle {
            objectName: "app-bar-divider"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: Theme.colors.outlineVariant
            visible: bar.scrolledUnder
        }
    }
}
