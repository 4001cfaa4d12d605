import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quorvale

// The window. It runs the start (App.start), shows the start-up error screen when that fails and,
// once the application is ready, loads the running application's root into `content`.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Quorvale"
    visible: false

    // The root of the running application, following the language setting.
    property Component applicationRoot: Component {
        QuorvaleApp {
            id: runningApp
            startLocation: runningApp.router.hostStartLocation()
            language: App.settings ? App.settings.language : ""
        }
    }
    width: 1360
    height: 880
    menuBar: content.item ? (content.item as QuorvaleApp).menuBar : null

    Binding {
        target: Theme
        property: "mode"
        value: App.settings ? App.settings.themeMode : "system"
    }

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.colors.primary
    Material.accent: Theme.colors.primary
    Material.background: Theme.colors.surface
    Material.foreground: Theme.colors.onSurface
    color: Theme.colors.surface
    // Button texts keep the case the messages are written in; the style would set them in capitals.
    font.capitalization: Font.MixedCase
    Behavior on color { ColorAnimation { duration: Theme.transitionMs } }

    Loader {
        id: content
        objectName: "applicationContent"
        anchors.fill: parent
        sourceComponent: App.status === App.Ready ? window.applicationRoot : null
    }

    Loader {
        anchors.fill: parent
        active: App.status === App.Failed
        sourceComponent: StartupErrorScreen {}
    }

    FileDialogHost {}
    WebFlowHost {}
    CoverCameraHost {}

    Component.onCompleted: {
        if (App.status === App.Idle)
            App.start()
    }
}
