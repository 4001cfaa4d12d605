import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Quorvale"
    visible: false
    Material.theme: Material.Light

    Page {
        anchors.fill: parent
        Label {
            anchors.centerIn: parent
            text: "Quorvale"
            font.pixelSize: 40
            font.weight: Font.Light
        }
    }
}
