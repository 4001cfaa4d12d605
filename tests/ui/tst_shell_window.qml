import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

// The running application's root in a window with its menu bar, as the host shows it.
TestCase {
    id: testCase
    name: "ShellWindow"
    when: windowShown

    Component {
        id: windowComponent
        ApplicationWindow {
            property alias app: runningApp
            width: 1360
            height: 880
            visible: true
            menuBar: runningApp.menuBar
            font.capitalization: Font.MixedCase
            QuorvaleApp {
                id: runningApp
                anchors.fill: parent
                language: "en"
                function exitApplication() {}
            }
        }
    }

    property ApplicationWindow window
    property QuorvaleApp app

    function initTestCase() {
        testFiles.useFreshDataFolder()
        App.start()
        tryCompare(App, "status", App.Ready, 10000)
        tryCompare(App.settings, "loaded", true, 5000)
        // A used installation: the introduction does not open by itself.
        verify(testSql.run("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('ui.intro', 'shown')"))
    }
    function init() {
        window = windowComponent.createObject(null, {})
        app = window.app
        app.router.reset("/collection")
        window.requestActivate()
        tryCompare(window, "active", true)
        waitForRendering(window.contentItem)
    }
    function cleanup() {
        // One application at a time: the Find key and the anchors are process-wide.
        window.destroy()
        window = null
        app = null
        wait(0)
        AppLanguage.apply("en")
    }

    function item(parent, name) {
        const found = findChild(parent, name)
        verify(found, name)
        return found
    }
    function menuNamed(name) {
        for (let i = 0; i < app.menuBar.count; ++i) {
            if (app.menuBar.menuAt(i).objectName === name)
                return app.menuBar.menuAt(i)
        }
        fail("no menu " + name)
    }
    function entries(menu) {
        const found = []
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry.objectName.startsWith("menu-"))
                found.push(entry)
        }
        return found
    }
    function windowRect(target, rect) {
        return target.mapToItem(null, rect.x, rect.y, rect.width, rect.height)
    }
    function compareRect(actual, expected, what) {
        for (const side of ["x", "y", "width", "height"])
            verify(Math.abs(actual[side] - expected[side]) <= 1,
                   what + " " + side + ": " + actual[side] + " instead of " + expected[side])
    }

    function test_menuItemsShowTheLabelAndTheShortcutApart_data() {
        return [
            {tag: "file", menu: "menu-file", language: "en",
             rows: [["Add Manually…", "Ctrl+N"], ["Scan…", "Ctrl+I"], ["Sync Now", "F5"], ["Close Window", "Ctrl+W"]]},
            {tag: "view", menu: "menu-view", language: "en",
             rows: [["Collection", "Ctrl+1"], ["Shelves", "Ctrl+2"], ["Wishlist", "Ctrl+3"], ["Back", "Alt+←"],
                    ["Full Screen", "F11"]]},
            {tag: "application", menu: "menu-app", language: "de",
             rows: [["Einstellungen …", "Strg+,"], ["Quorvale beenden", "Strg+Q"]]},
        ]
    }
    function test_menuItemsShowTheLabelAndTheShortcutApart(data) {
        AppLanguage.apply(data.language)
        const menu = menuNamed(data.menu)
        const shown = entries(menu).map(entry => [item(entry, "menu-item-label").text,
                                                   item(entry, "menu-item-shortcut").text])
        compare(shown, data.rows)

        // Open, the menu is as wide as its widest entry: no label and no shortcut is cut, and the
        // shortcuts stand right-aligned in one column.
        menu.open()
        tryCompare(menu, "opened", true)
        waitForRendering(window.contentItem)
        let right = -1
        for (const entry of entries(menu)) {
            const label = item(entry, "menu-item-label")
            const shortcut = item(entry, "menu-item-shortcut")
            verify(!label.truncated, label.text)
            verify(label.width >= label.implicitWidth - 0.5, label.text)
            verify(entry.width >= entry.implicitWidth - 0.5, label.text)
            verify(windowRect(label, Qt.rect(0, 0, label.width, 0)).x + label.implicitWidth
                   <= windowRect(shortcut, Qt.rect(0, 0, 0, 0)).x, label.text + " runs into its shortcut")
            const end = windowRect(shortcut, Qt.rect(0, 0, shortcut.width, 0))
            if (right >= 0)
                verify(Math.abs(end.x + end.width - right) <= 1, shortcut.text + " is not right-aligned")
            right = end.x + end.width
        }
        menu.close()
    }

    // A menu closed with Escape while the pointer still rests on its title: the next click on a
    // title opens that title's menu at once, the same title's included.
    function test_aTitleClickedAfterEscapeOpensItsMenu_data() {
        return [{tag: "another title", next: "menu-edit"}, {tag: "the same title", next: "menu-file"}]
    }
    function test_aTitleClickedAfterEscapeOpensItsMenu(data) {
        const titleOf = name => {
            for (let i = 0; i < app.menuBar.count; ++i) {
                if (app.menuBar.menuAt(i).objectName === name)
                    return app.menuBar.itemAt(i)
            }
            fail("no title for " + name)
        }
        const file = menuNamed("menu-file")
        mouseMove(titleOf("menu-file"))
        mouseClick(titleOf("menu-file"))
        tryCompare(file, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(file, "visible", false)
        const next = menuNamed(data.next)
        mouseMove(titleOf(data.next))
        mouseClick(titleOf(data.next))
        tryCompare(next, "opened", true)
        wait(100)
        compare(next.visible, true)
        next.close()
        tryCompare(next, "visible", false)
    }

    function test_noMenuEntryIsCutInAnyLanguage() {
        for (const language of ["en", "de", "fr", "es", "ja"]) {
            AppLanguage.apply(language)
            for (let i = 0; i < app.menuBar.count; ++i) {
                const menu = app.menuBar.menuAt(i)
                menu.open()
                tryCompare(menu, "opened", true)
                for (const entry of entries(menu)) {
                    const label = item(entry, "menu-item-label")
                    verify(!label.truncated && label.width >= label.implicitWidth - 0.5,
                           language + ": " + label.text)
                    // A label that ends in an ellipsis shows it once.
                    verify(!label.text.endsWith("……") && !label.text.endsWith("…..."), label.text)
                }
                menu.close()
                tryCompare(menu, "visible", false)
            }
        }
    }

    // Each step's hole rings exactly its anchor, in the coordinates of the window the menu bar is
    // part of, whichever way the tour was started.
    function test_tourHolesRingTheirAnchorsBelowTheMenuBar_data() {
        return [{tag: "from the settings"}, {tag: "from the introduction"}]
    }
    function test_tourHolesRingTheirAnchorsBelowTheMenuBar(data) {
        verify(app.menuBar.height > 0)
        if (data.tag === "from the settings") {
            app.router.go("/settings")
            const row = item(app, "settings-tour")
            tryVerify(() => row.visible && row.height > 0)
            row.clicked()
        } else {
            app.router.push("/welcome")
            const intro = item(app, "intro-screen")
            intro.goTo(intro.pageCount - 1)
            const start = item(intro, "intro-tour")
            tryVerify(() => start.visible)
            start.clicked()
        }
        tryVerify(() => app.tour.running, 2000)

        const cover = app.tourOverlay.cover
        // The cover spans the whole window, the menu bar included.
        compareRect(windowRect(cover, Qt.rect(0, 0, cover.width, cover.height)),
                    Qt.rect(0, 0, window.width, window.height), "cover")

        const anchors = {scan: "sidebar-scan", collection: "sidebar-collection", shelves: "sidebar-shelves",
                         wishlist: "sidebar-wishlist", settings: "sidebar-settings"}
        const seen = []
        for (let guard = 0; guard < 10 && app.tour.running; ++guard) {
            tryVerify(() => app.tourOverlay.showing && app.tourOverlay.view.id !== undefined)
            const step = app.tourOverlay.view.id
            seen.push(step)
            const anchor = item(app, anchors[step])
            const expected = () => windowRect(anchor, Qt.rect(-6, -6, anchor.width + 12, anchor.height + 12))
            // The hole follows a moving anchor a frame late, so it is measured only once the page
            // transitions have settled: the anchor stands still over several polls.
            let last = null
            let still = 0
            tryVerify(() => {
                const now = expected()
                still = last && ["x", "y", "width", "height"].every(side => now[side] === last[side]) ? still + 1 : 0
                last = now
                return still >= 4
            }, 5000, step + " anchor still moving")
            tryVerify(() => {
                const hole = windowRect(cover, cover.hole)
                return ["x", "y", "width", "height"].every(side => Math.abs(hole[side] - expected()[side]) <= 1)
            }, 3000, step + " hole off its anchor")
            waitForRendering(window.contentItem)
            compareRect(windowRect(cover, cover.hole), expected(), step)
            // The card stands inside the window and off the hole.
            const card = item(cover, "tour-card")
            const box = windowRect(card, Qt.rect(0, 0, card.width, card.height))
            const hole = expected()
            verify(box.x >= 15 && box.y >= 15 && box.x + box.width <= window.width - 15
                   && box.y + box.height <= window.height - 15, step + " card outside the window")
            verify(box.x >= hole.x + hole.width || box.y >= hole.y + hole.height
                   || box.y + box.height <= hole.y, step + " card covers the hole")
            tryVerify(() => cover.activeFocus, 1000, "the tour holds the keyboard")
            keyClick(Qt.Key_Right)
            tryVerify(() => !app.tour.running || app.tourOverlay.view.id !== step, 2000)
        }
        compare(seen, ["scan", "collection", "shelves", "wishlist", "settings"])
        verify(!app.tour.running)
    }

    function test_settingsRowsOpenTheTourAndTheShortcuts() {
        app.router.go("/settings")
        const shortcuts = item(app, "settings-keyboard-shortcuts")
        tryVerify(() => shortcuts.visible && shortcuts.height > 0)
        shortcuts.clicked()
        const dialog = app.commands.shortcutsDialog
        tryCompare(dialog, "opened", true)
        // The keys of a command read in their order, left to right.
        const row = item(dialog.contentItem, "shortcut-syncNow")
        compare(row.captions, ["F5", "Ctrl+R"])
        const caps = []
        for (let i = 0; i < row.children.length; ++i) {
            const flow = row.children[i]
            for (let j = 0; j < flow.children.length; ++j) {
                const cap = flow.children[j]
                if (cap.objectName === "shortcut-cap")
                    caps.push({text: cap.modelData, x: windowRect(cap, Qt.rect(0, 0, 0, 0)).x})
            }
        }
        caps.sort((a, b) => a.x - b.x)
        compare(caps.map(cap => cap.text), ["F5", "Ctrl+R"])
        mouseClick(item(dialog.footer, "shortcuts-close"))
        tryCompare(dialog, "visible", false)

        item(app, "settings-tour").clicked()
        tryVerify(() => app.tour.running && app.tourOverlay.showing, 2000)
        compare(app.tour.view().id, "scan")
        tryVerify(() => app.tourOverlay.cover.activeFocus, 1000, "the tour holds the keyboard")
        keyClick(Qt.Key_Escape)
        verify(!app.tour.running)
    }
}
