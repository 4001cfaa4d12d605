import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

Item {
    id: top
    width: 1280
    height: 800

    Item {
        id: host
        width: 1280
        height: 800
    }

    Component {
        id: appComponent
        QuorvaleApp {
            anchors.fill: parent
            language: "en"
            property int exits: 0
            function exitApplication() { ++exits }
        }
    }

    TestCase {
        name: "AppShell"
        when: windowShown

        property QuorvaleApp app

        function init() {
            host.width = 1280
            ScreenRegistry.add("CollectionScreen", Qt.resolvedUrl("screens/SearchingScreen.qml"))
            app = appComponent.createObject(host, {startLocation: "/collection"})
            verify(app)
            top.Window.window.requestActivate()
            tryCompare(top.Window.window, "active", true)
            waitForRendering(app)
        }
        function cleanup() {
            // One application at a time: the Find key and the anchors are process-wide.
            app.destroy()
            app = null
            wait(0)
            ScreenRegistry.remove("CollectionScreen")
            AppLanguage.apply("en")
        }

        function item(name) {
            const found = findChild(app, name)
            verify(found, name)
            return found
        }
        function currentScreen() {
            const stack = app.shell.appShell.branchStack(app.router.currentBranch)
            return stack.currentItem.screen
        }

        function test_wideShellHasTheSidebar() {
            verify(item("sidebar-collection").visible)
            verify(!item("sidebar-home").visible)
            verify(!item("sidebar-search").visible)
            verify(!item("sidebar-store").visible)
            verify(!item("sidebar-sync").visible)
            verify(!item("nav-scan").visible)
            compare(item("sidebar-scan").shortcut, "Ctrl+I")
            mouseClick(item("sidebar-shelves"))
            compare(app.router.location, "/shelves")
        }

        // The sidebar is 236 wide in every language, and no label is cut or runs into its
        // shortcut: a label too long for its entry is set smaller.
        function test_theSidebarKeepsItsWidthAndCutsNoLabel_data() {
            return ["en", "de", "fr", "es", "ja"].map(language => ({tag: language, language: language}))
        }
        function test_theSidebarKeepsItsWidthAndCutsNoLabel(data) {
            AppLanguage.apply(data.language)
            waitForRendering(app)
            const sidebar = item("sidebar")
            compare(sidebar.width, 236)
            const entries = ["sidebar-home", "sidebar-collection", "sidebar-search", "sidebar-shelves",
                             "sidebar-wishlist", "sidebar-scan", "sidebar-store", "sidebar-add", "sidebar-settings"]
                .map(name => item(name)).filter(entry => entry.visible)
            for (const entry of entries) {
                const label = findChild(entry, "nav-entry-label")
                const shortcut = findChild(entry, "nav-entry-shortcut")
                verify(!label.truncated, data.language + ": " + label.text + " is cut")
                verify(label.contentWidth <= label.width + 0.5, data.language + ": " + label.text + " overflows")
                if (shortcut.visible)
                    verify(label.x + label.contentWidth <= shortcut.x,
                           data.language + ": " + label.text + " runs into " + shortcut.text)
                verify(entry.mapToItem(sidebar, entry.width, 0).x <= sidebar.width, entry.objectName + " sticks out")
            }
        }

        function test_narrowShellHasTheBottomBar() {
            host.width = 690
            waitForRendering(app)
            verify(!item("sidebar-collection").visible)
            verify(item("nav-scan").visible)
            for (const name of ["collection", "shelves", "wishlist", "settings"])
                verify(item("tab-" + name).visible, name)
            verify(!findChild(app, "tab-home") || !item("tab-home").visible)
            mouseClick(item("tab-wishlist"))
            compare(app.router.location, "/wishlist")
            mouseClick(item("nav-scan"))
            compare(app.router.location, "/scan")
        }

        function test_tappingTheShownSectionReturnsToItsTop() {
            app.router.go("/shelves/sorting/plan")
            mouseClick(item("sidebar-collection"))
            compare(app.router.location, "/collection")
            mouseClick(item("sidebar-shelves"))
            compare(app.router.location, "/shelves/sorting/plan")
            mouseClick(item("sidebar-shelves"))
            compare(app.router.location, "/shelves")
        }

        function test_keysSwitchBranchesAndOpenTasks() {
            app.router.go("/shelves/sorting")
            keyClick(Qt.Key_3, Qt.ControlModifier)
            compare(app.router.location, "/wishlist")
            keyClick(Qt.Key_2, Qt.ControlModifier)
            compare(app.router.location, "/shelves/sorting")  // restored, not reset
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(app.router.location, "/collection")
            keyClick(Qt.Key_Comma, Qt.ControlModifier)
            compare(app.router.currentBranch, 4)
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(app.router.location, "/add")
        }

        function test_modalPageDisablesNavigationButNotFindOrClose() {
            keyClick(Qt.Key_I, Qt.ControlModifier)
            compare(app.router.location, "/scan")
            verify(app.router.modalOpen)
            for (const key of [Qt.Key_1, Qt.Key_2, Qt.Key_3, Qt.Key_N, Qt.Key_Comma, Qt.Key_Slash])
                keyClick(key, Qt.ControlModifier)
            keyClick(Qt.Key_Left, Qt.AltModifier)
            keyClick(Qt.Key_F1)
            compare(app.router.location, "/scan")
            verify(!app.commands.shortcutsDialog.visible)
            keyClick(Qt.Key_W, Qt.ControlModifier)
            compare(app.exits, 1)
            tryVerify(() => !app.shell.busy)
            mouseClick(item("route-close"))
            compare(app.router.location, "/collection")
        }

        function test_textFieldKeepsItsKeysButSaveReachesTheScreen() {
            const screen = currentScreen()
            screen.field.forceActiveFocus()
            verify(app.commands.editingText)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(screen.selects, 0)
            compare(screen.field.selectedText, "old query")
            keyClick(Qt.Key_Escape)
            compare(screen.escapes, 0)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(screen.saves, 1)

            screen.field.focus = false
            verify(!app.commands.editingText)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(screen.selects, 1)
            keyClick(Qt.Key_Escape)
            compare(screen.escapes, 1)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(screen.saves, 2)

            // A screen in a branch that is not shown never answers.
            app.router.go("/wishlist")
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(screen.saves, 2)
        }

        function test_backWhileTypingOnlyFromTheMouse() {
            app.router.go("/collection/album/e1")
            const field = Qt.createQmlObject("import QtQuick.Controls; TextField {}", host)
            field.forceActiveFocus()
            keyClick(Qt.Key_Left, Qt.AltModifier)
            compare(app.router.location, "/collection/album/e1")
            mouseClick(app, 400, 300, Qt.BackButton)
            compare(app.router.location, "/collection")
            field.destroy()
        }

        function test_findFocusesTheSearchFieldOrFallsBack() {
            app.router.go("/shelves")
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(app.router.location, "/collection")
            const field = currentScreen().field
            tryVerify(() => field.activeFocus)
            compare(field.selectedText, "old query")
            // In a dialog without a search field Find does nothing.
            keyClick(Qt.Key_Slash, Qt.ControlModifier)
            tryVerify(() => app.commands.shortcutsDialog.opened)
            app.router.go("/wishlist")
            app.commands.shortcutsDialog.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(app.router.location, "/wishlist")
            app.commands.shortcutsDialog.close()
        }

        function test_helpOpensOnceAndShortcutsDialogListsTheCommands() {
            keyClick(Qt.Key_F1)
            compare(app.router.location, "/help")
            keyClick(Qt.Key_F1)
            compare(app.router.rootPages.length, 1)
            app.router.pop()

            AppLanguage.apply("de")
            keyClick(Qt.Key_Slash, Qt.ControlModifier)
            const dialog = app.commands.shortcutsDialog
            tryVerify(() => dialog.opened)
            compare(dialog.title, "Tastenkürzel")
            const names = dialog.rows.map(row => row.name)
            compare(names, ["settings", "newRecord", "scan", "find", "collection", "shelves", "wishlist",
                            "back", "syncNow", "fullScreen", "help", "shortcuts", "closeWindow", "quit",
                            "selectAll", "save", "escape"])
            const sync = findChild(dialog.contentItem, "shortcut-syncNow")
            verify(sync)
            compare(sync.captions, ["F5", "Strg+R"])
            compare(findChild(dialog.contentItem, "shortcut-settings").captions, ["Strg+,"])
            verify(!findChild(dialog.contentItem, "shortcut-storeMode"))
            verify(!findChild(dialog.contentItem, "shortcut-home"))
            mouseClick(findChild(dialog.footer, "shortcuts-close"))
            tryVerify(() => !dialog.visible)
        }

        function test_tourStepsToItsEnd() {
            app.startTour()
            const seen = []
            tryVerify(() => findChild(app, "tour-card") && findChild(app, "tour-card").visible && app.tour.view().id !== undefined)
            for (let guard = 0; guard < 10 && app.tour.running; ++guard) {
                tryVerify(() => !app.tour.running || findChild(app, "tour-progress").text !== "")
                const view = app.tour.view()
                seen.push(view.id + " " + findChild(app, "tour-progress").text)
                const button = findChild(app, view.last ? "tour-done" : "tour-next")
                verify(button.visible)
                mouseClick(button)
                tryVerify(() => !app.tour.running || app.tour.view().id !== undefined && app.tour.view().id !== view.id, 2000)
            }
            compare(seen, ["scan 1 of 5", "collection 2 of 5", "shelves 3 of 5", "wishlist 4 of 5", "settings 5 of 5"])
            verify(!app.tour.running)
        }

        function test_tourKeysAndNarrowWindow() {
            host.width = 690
            waitForRendering(app)
            app.startTour()
            tryVerify(() => app.tour.view().id === "scan")
            tryVerify(() => findChild(app, "tour-overlay").activeFocus)
            keyClick(Qt.Key_Left)
            compare(app.tour.view().id, "scan")
            keyClick(Qt.Key_Right)
            tryVerify(() => app.tour.view().id === "collection")
            keyClick(Qt.Key_Escape)
            verify(!app.tour.running)
        }
    }

    Component {
        id: anchorComponent
        TourAnchor { width: 20; height: 20 }
    }

    TestCase {
        name: "TourAnchor"
        when: windowShown

        function test_theAnchorMountedLastWinsAndSurvivesTheOlder() {
            const older = anchorComponent.createObject(host, {name: "twin", x: 10, y: 10})
            const newer = anchorComponent.createObject(host, {name: "twin", x: 100, y: 50})
            compare(older.rectFor("twin"), Qt.rect(100, 50, 20, 20))
            older.destroy()
            wait(0)
            compare(newer.rectFor("twin"), Qt.rect(100, 50, 20, 20))
            newer.visible = false
            compare(newer.rectFor("twin"), undefined)
            newer.destroy()
        }
    }
}
