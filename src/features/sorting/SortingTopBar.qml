import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// The bar of the sorting screens: back, when there is a page to go back to, and the title in the
// longest of its forms that fits.
AppBar {
    id: bar

    property Router router
    property var titleForms: []

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 16
        spacing: 8
        ToolButton {
            objectName: "sorting-back"
            visible: bar.router !== null && bar.router.canPop
            Accessible.name: L10n.commandBack
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            contentItem: Icon { name: "arrow_back"; color: Theme.colors.onSurface }
            onClicked: bar.router.pop()
            FocusRing {}
        }
        AdaptiveLabel {
            objectName: "sorting-title"
            Layout.fillWidth: true
            Layout.leftMargin: bar.router !== null && bar.router.canPop ? 0 : 16
            forms: bar.titleForms
            font.pixelSize: 22
            font.weight: Theme.titleWeight
            color: Theme.colors.onSurface
        }
    }
}
