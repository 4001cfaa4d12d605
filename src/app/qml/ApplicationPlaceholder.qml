import QtQuick
import QtQuick.Controls
import Quorvale

// Stands in for the application shell until it exists: the product name on the surface.
Page {
    objectName: "applicationPlaceholder"
    background: Rectangle { color: Theme.colors.surface }

    Label {
        anchors.centerIn: parent
        text: "Quorvale"
        color: Theme.colors.onSurface
        font.pixelSize: 40
        font.weight: Theme.headingWeight
    }
}
