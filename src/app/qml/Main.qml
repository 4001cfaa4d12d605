import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quorvale

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Quorvale"
    visible: false
    width: 1360
    height: 880
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.colors.primary
    Material.accent: Theme.colors.primary
    color: Theme.colors.surface

    menuBar: root.menuBar

    QuorvaleApp {
        id: root
        anchors.fill: parent
        startLocation: root.router.hostStartLocation()
    }

    FileDialogHost {}
}
