import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvale

// One page of a navigator: the screen the route names, created with the route's arguments. A
// screen reads them from its `routeArgs` property ({id, shelfId, view, ...}) and may declare
// `routeLocation`. Pages above the shell get a bar with a close control (full-window dialogs) or a
// back arrow.
Page {
    id: routePage

    property var page: ({})
    property Router router
    readonly property int pageKey: page.key !== undefined ? page.key : -1
    readonly property bool aboveShell: page.branch === -1 || page.branch === undefined
    property Item screen: null
    // A screen that declares `ownTopBar` draws its own.
    property bool screenOwnsTopBar: false

    objectName: "page-" + (page.screen || "error")
    background: Rectangle { color: Theme.colors.surface }

    header: AppBar {
        visible: routePage.aboveShell && !routePage.screenOwnsTopBar
        height: visible ? implicitHeight : 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: routePage.page.modal ? "route-close" : "route-back"
                Accessible.name: routePage.page.modal ? L10n.commonClose : L10n.commandBack
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                contentItem: Icon {
                    name: routePage.page.modal ? "close" : "arrow_back"
                    color: Theme.colors.onSurface
                }
                onClicked: {
                    if (routePage.page.modal || !KeyLayer.runScreenHandler("back"))
                        routePage.router.pop()
                }
                FocusRing {}
            }
            Item { Layout.fillWidth: true }
        }
    }

    function createScreen() {
        const url = page.error ? "" : ScreenRegistry.urlFor(page.screen)
        const component = Qt.createComponent(url.toString() !== "" ? url : "PlaceholderScreen.qml")
        if (component.status !== Component.Ready) {
            console.warn("screen", page.screen, component.errorString())
            return
        }
        const created = component.createObject(content)
        if (!created)
            return
        if ("routeArgs" in created)
            created.routeArgs = page.args
        if ("routeLocation" in created)
            created.routeLocation = page.location
        if ("router" in created)
            created.router = router
        if ("error" in created)
            created.error = page.error === true
        created.anchors.fill = content
        screenOwnsTopBar = created.ownTopBar === true
        screen = created
    }

    Item {
        id: content
        anchors.fill: parent
    }

    // The same page opened again with other query values hands them to its screen.
    onPageChanged: {
        if (!screen)
            return
        if ("routeArgs" in screen)
            screen["routeArgs"] = page.args
        if ("routeLocation" in screen)
            screen["routeLocation"] = page.location
    }

    Component.onCompleted: createScreen()
}
