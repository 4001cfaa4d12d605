import QtQuick
import QtQuick.Controls
import Quorvale

// The root navigator: the shell with its five branches at the bottom, the pages of tasks opened
// above it (capture, add, help, introduction) on top, covering sidebar and bottom bar.
PageStack {
    id: root

    property bool desktop: true
    property bool storeModeOffered: false
    property string keyFamily: "pc"
    readonly property AppShell appShell: shellItem

    baseDepth: 1
    pages: router ? router.rootPages : []
    initialItem: shellItem

    // The shell has no page key of its own.
    AppShell {
        id: shellItem
        readonly property int pageKey: -1
        router: root.router
        desktop: root.desktop
        storeModeOffered: root.storeModeOffered
        keyFamily: root.keyFamily
    }
}
