import QtQuick
import QtTest
import Quorvale

// A shelf's screen on a started application with seeded shelves (manual order): dragging copies in
// front of others, into compartments and out of them, the drops that would change nothing, the
// location menu, scrolling while dragging and to a linked copy, and the shelf dialog.
Item {
    id: root
    width: 1200
    height: 600

    Component {
        id: probeComponent
        // Stands for the thumbnail following the pointer.
        Item { width: 10; height: 10 }
    }
    Component {
        id: detailComponent
        ShelfDetailScreen {}
    }

    TestCase {
        name: "ShelfScreens"
        when: windowShown

        // The running application may hold the database for a moment: try again until it lets go.
        function sql(statement) {
            let done = testSql.run(statement)
            for (let attempt = 0; !done && attempt < 100; ++attempt) {
                wait(50)
                done = testSql.run(statement)
            }
            verify(done, statement)
        }
        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            sql("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1", "1", "0"]).join(",") + ")")
        }
        function copy(id, compartment, position) {
            row("releases", {id: "r" + id, title: "Title " + id, artist_display: "Artist"})
            row("editions", {id: "e" + id, release_id: "r" + id})
            row("copies", {id: id, edition_id: "e" + id, compartment_id: compartment, position: position})
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            row("shelves", {id: "s1", name: "Hall"})
            row("compartments", {id: "c1", shelf_id: "s1", name: "Top", sort_order: 0, width_mm: 330, height_mm: 330})
            row("compartments", {id: "c2", shelf_id: "s1", name: "Bottom", sort_order: 1, width_mm: 330, height_mm: 330})
            for (let i = 0; i < 60; ++i)
                copy("a" + i, "c1", i + 1)
            copy("loose", null, null)
            copy("loose2", null, null)
            row("synced_prefs", {id: "shelves.compartmentOrder", value: "manual"})
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        // Every copy back where the seed put it.
        function init() {
            sql("UPDATE copies SET compartment_id = 'c1', position = CAST(substr(id, 2) AS INTEGER) + 1 WHERE id LIKE 'a%'")
            sql("UPDATE copies SET compartment_id = NULL, position = NULL WHERE id LIKE 'loose%'")
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        function location(copyId) {
            return testSql.text("SELECT COALESCE(compartment_id, '-') || ':' || COALESCE(position, '-') FROM copies WHERE id = '" + copyId + "'")
        }
        function snack() {
            const messages = findChild(root.Window.contentItem, "message-host")
            return messages ? findChild(messages, "snack-bar") : null
        }
        function centre(item) {
            return item.mapToItem(root, item.width / 2, item.height / 2)
        }
        // Presses on one item and moves the pointer onto another in steps; released there when asked.
        function dragOnto(from, to, release) {
            verify(from)
            verify(to)
            const a = centre(from)
            const b = centre(to)
            mousePress(root, a.x, a.y)
            const steps = 12
            for (let i = 1; i <= steps; ++i) {
                mouseMove(root, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps)
                wait(5)
            }
            if (release)
                mouseRelease(root, b.x, b.y)
        }
        // Scrolls the shelf's list so the item stands near its top (as far as the list goes).
        function reveal(screen, item) {
            const list = screen.list
            const y = item.mapToItem(list.contentItem, 0, 0).y - 8
            list.contentY = Math.max(0, Math.min(list.contentHeight - list.height, y))
            wait(30)
        }
        function menuItem(menu, name) {
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i)
                if (item && item.objectName === name)
                    return item
            }
            return null
        }
        function copyIn(screen, id) {
            let found = null
            tryVerify(() => (found = findChild(screen, "copy-" + id)) !== null && found.width > 0, 5000)
            return found
        }

        // Opens the screen at its size: the window takes the size first, since the screen's
        // arrangement follows the window's width, not its own.
        function openScreen(width, height, args) {
            root.Window.window.width = width
            root.Window.window.height = height
            root.width = width
            root.height = height
            tryCompare(root.Window.window, "width", width)
            const screen = createTemporaryObject(detailComponent, root, {width: width, height: height, routeArgs: args})
            verify(screen)
            tryCompare(screen.model, "found", true, 5000)
            return screen
        }

        function test_theUnassignBarOnlyWithoutTheUnassignedPanel() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            tryCompare(screen, "showUnassigned", true, 5000)
            const bar = findChild(screen, "unassign-bar")
            screen.dragState.start(1, null)
            compare(bar.visible, false)
            screen.dragState.end()
            sql("UPDATE copies SET compartment_id = 'c2', position = 1 WHERE id LIKE 'loose%'")
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            const fresh = openScreen(1200, 600, {shelfId: "s1"})
            tryCompare(fresh.model, "hasUnplaced", false, 5000)
            const freshBar = findChild(fresh, "unassign-bar")
            compare(freshBar.visible, false)
            fresh.dragState.start(1, null)
            compare(freshBar.visible, true)
            fresh.dragState.end()
            compare(freshBar.visible, false)
        }

        // The copies without a location stand beside the list from 1000 px and below it under that.
        function test_layoutEitherSideOfTheWidthThreshold_data() {
            return [
                {tag: "1000 wide", width: 1000, wide: true},
                {tag: "999 narrow", width: 999, wide: false},
            ]
        }
        function test_layoutEitherSideOfTheWidthThreshold(data) {
            const screen = openScreen(data.width, 600, {shelfId: "s1"})
            compare(screen.wide, data.wide)
            tryCompare(screen.model, "hasUnplaced", true, 5000)
            let panel = null
            tryVerify(() => (panel = findChild(screen, "unassigned-panel")) !== null && panel.width > 0, 5000)
            copyIn(panel, "loose")
            const list = screen.list
            const atScreen = panel.mapToItem(screen, 0, 0)
            if (data.wide) {
                compare(list.width, data.width - 341)
                compare(panel.width, 340)
                verify(atScreen.x > list.width, atScreen.x + " / " + list.width)
            } else {
                compare(list.width, data.width)
                compare(panel.height, 380)
                // Inside the list, below the last compartment and the add button.
                const add = findChild(screen, "compartment-add")
                const inList = panel.mapToItem(list.contentItem, 0, 0)
                verify(inList.y > add.mapToItem(list.contentItem, 0, 0).y, inList.y)
                verify(atScreen.x < list.width)
            }
        }

        function test_aDraggedCopyLandsInFrontOfTheAnchor() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            reveal(screen, findChild(screen, "compartment-c1"))
            dragOnto(copyIn(screen, "a5"), findChild(screen, "insert-a2"), true)
            tryVerify(() => location("a5") === "c1:3", 5000)
            compare(location("a2"), "c1:4")
            compare(location("a4"), "c1:6")
        }

        function test_dropsThatChangeNothingAreRefused() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            const panel = findChild(screen, "compartment-c1")
            reveal(screen, panel)
            const dragged = copyIn(screen, "a2")
            // Onto the copy it stands in front of, then onto itself: no bar, no highlight.
            dragOnto(dragged, findChild(screen, "insert-a3"), false)
            verify(screen.dragState.dragging)
            compare(findChild(findChild(screen, "insert-a3"), "insert-bar").visible, false)
            compare(panel.highlighted, false)
            const own = centre(findChild(screen, "insert-a2"))
            mouseMove(root, own.x, own.y)
            wait(20)
            compare(findChild(findChild(screen, "insert-a2"), "insert-bar").visible, false)
            mouseRelease(root, own.x, own.y)
            tryCompare(screen.dragState, "dragging", false)
            wait(200)
            compare(location("a2"), "c1:3")
            compare(location("a3"), "c1:4")
            // The same copy two places on is taken.
            dragOnto(copyIn(screen, "a2"), findChild(screen, "insert-a4"), false)
            tryCompare(findChild(findChild(screen, "insert-a4"), "insert-bar"), "visible", true)
            const end = centre(findChild(screen, "insert-a4"))
            mouseRelease(root, end.x, end.y)
            tryVerify(() => location("a2") === "c1:4", 5000)
        }

        function test_aSelectionDragShowsItsCountAndUndoRestoresTheLocations() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            let panel = null
            tryVerify(() => (panel = findChild(screen, "unassigned-panel")) !== null && findChild(panel, "unassigned-select") !== null, 5000)
            findChild(panel, "unassigned-select").clicked()
            const first = copyIn(panel, "loose")
            mouseClick(first)
            mouseClick(copyIn(panel, "loose2"))
            tryCompare(findChild(panel, "unassigned-title"), "text", "2 selected")
            reveal(screen, findChild(screen, "compartment-c2"))
            dragOnto(first, findChild(screen, "compartment-c2"), false)
            verify(screen.dragState.dragging)
            compare(screen.dragState.count, 2)
            const badge = findChild(first, "drag-count")
            verify(badge.visible)
            compare(badge.children[0].text, "2")
            // Near the panel's top, away from the strip that scrolls the list, and moved onto once
            // more in case the list scrolled meanwhile.
            const c2 = findChild(screen, "compartment-c2")
            let target = c2.mapToItem(root, c2.width / 2, 20)
            mouseMove(root, target.x, target.y)
            wait(50)
            target = c2.mapToItem(root, c2.width / 2, 24)
            mouseMove(root, target.x, target.y)
            tryCompare(c2, "highlighted", true, 2000)
            mouseRelease(root, target.x, target.y)
            tryVerify(() => location("loose").indexOf("c2:") === 0 && location("loose2").indexOf("c2:") === 0, 5000)
            tryVerify(() => snack() && snack().visible, 5000)
            compare(findChild(snack(), "snack-bar-text").text, "2 copies → Hall · Bottom")
            findChild(snack(), "snack-bar-action").clicked()
            tryVerify(() => location("loose") === "-:-" && location("loose2") === "-:-", 5000)
        }

        // Only an expanded compartment has a search; what is typed filters its covers, and
        // collapsing clears it, also for the next time it is expanded.
        function test_theSearchFiltersAnExpandedCompartmentUntilItIsCollapsed() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            const panel = findChild(screen, "compartment-c1")
            const copies = panel.copiesModel
            tryCompare(copies, "total", 60, 5000)
            const searchField = () => {
                const field = findChild(panel, "compartment-search-c1")
                return field && field.visible ? field : null
            }
            verify(!searchField())
            screen.model.toggle("c1")
            tryVerify(() => searchField() !== null, 5000)
            searchField().text = "a59"
            tryCompare(copies, "visibleCount", 1, 5000)
            copyIn(screen, "a59")
            screen.model.toggle("c1")
            tryCompare(copies, "query", "")
            verify(!searchField())
            screen.model.toggle("c1")
            tryVerify(() => searchField() !== null, 5000)
            compare(searchField().text, "")
            tryCompare(copies, "visibleCount", 60, 5000)
        }

        function test_autoScrollStopsAtTheEndOfTheRange() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            screen.model.toggle("c1")
            const list = screen.list
            tryVerify(() => list.contentHeight > list.height + 200, 5000)
            const probe = createTemporaryObject(probeComponent, screen)
            probe.x = 100
            probe.y = list.mapToItem(screen, 0, list.height - 10).y
            screen.dragState.start(1, probe)
            tryVerify(() => list.contentY > 0, 2000)
            tryVerify(() => list.contentY === list.contentHeight - list.height, 10000)
            wait(100)
            compare(list.contentY, list.contentHeight - list.height)
            probe.y = list.mapToItem(screen, 0, 10).y
            tryCompare(list, "contentY", 0, 10000)
            wait(100)
            compare(list.contentY, 0)
            screen.dragState.end()
        }

        function test_theMenuOpensAtThePointer() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            let panel = null
            tryVerify(() => (panel = findChild(screen, "unassigned-panel")) !== null, 5000)
            const tile = copyIn(panel, "loose2")
            mouseClick(tile, 30, 40, Qt.RightButton)
            const menu = findChild(panel, "location-menu")
            tryCompare(menu, "opened", true)
            const grid = findChild(panel, "unassigned-grid")
            const expected = tile.mapToItem(grid, 30, 40)
            verify(Math.abs(menu.x - expected.x) <= 16, menu.x + " / " + expected.x)
            verify(Math.abs(menu.y - expected.y) <= 16, menu.y + " / " + expected.y)
            compare(menuItem(menu, "location-menu-caption").label, "Title loose2")
            const entry = menuItem(menu, "location-menu-c2")
            verify(entry)
            entry.triggered()
            tryVerify(() => location("loose2").indexOf("c2:") === 0, 5000)
        }

        // The covers the screen holds: the seeded copies with a visible delegate.
        function madeCovers(screen) {
            const made = []
            for (let i = 0; i < 60; ++i) {
                const cover = findChild(screen, "copy-a" + i)
                if (cover && cover.visible && cover.parent)
                    made.push("a" + i)
            }
            return made
        }

        // While it scrolls, the screen holds only the covers it shows where the scroll ends: the
        // rows it passes are not made and dropped on the way. Only the last scroll counts (the
        // panel of copies without a location can start another).
        function test_theDeepLinkScrollsToTheMarkedCopy() {
            const screen = openScreen(1200, 600, {shelfId: "s1", compartment: "c1", copy: "a50"})
            const list = screen.list
            const animation = findChild(screen, "shelf-scroll-animation")
            let duringScroll = {}
            let sawScroll = false
            // The panel of copies without a location may come during or after the scroll; it
            // narrows the list, and the view goes to the marked copy again.
            let panelAt = screen.showUnassigned ? 0 : -1
            let waited = 0
            // The covers already made when the running scroll began: shown where it starts, they
            // are no covers made on the way.
            let atStart = null
            const settled = () => panelAt >= 0 && waited - panelAt > 100 && list.contentY > 0 && !animation.running
            for (; !settled() && waited < 5000; waited += 5) {
                if (panelAt < 0 && screen.showUnassigned) {
                    panelAt = waited
                    duringScroll = {}
                }
                if (animation.running) {
                    sawScroll = true
                    if (!atStart) {
                        atStart = madeCovers(screen)
                        duringScroll = {}
                    }
                    for (const id of madeCovers(screen)) {
                        if (atStart.indexOf(id) < 0)
                            duringScroll[id] = true
                    }
                } else {
                    atStart = null
                }
                wait(5)
            }
            verify(sawScroll)
            verify(settled())
            const marked = copyIn(screen, "a50")
            const y = marked.mapToItem(list, 0, 0).y
            verify(y >= 0 && y + marked.height <= list.height, "marked copy at " + y + " of " + list.height)
            compare(screen.model.expandedCompartmentId, "c1")
            const atEnd = madeCovers(screen)
            verify(atEnd.indexOf("a0") < 0)
            for (const id in duringScroll)
                verify(atEnd.indexOf(id) >= 0, id + " made during the scroll, not shown where it ends")
        }

        // A screen made before it is placed (as the router makes it) whose compartment's copies
        // are already at hand makes no covers until it knows its size, then makes its screenful.
        function test_aScreenMakesItsCoversOnlyOnceItKnowsItsSize() {
            const first = openScreen(1200, 600, {shelfId: "s1", compartment: "c1"})
            copyIn(first, "a0")
            const screen = createTemporaryObject(detailComponent, root, {routeArgs: {shelfId: "s1", compartment: "c1"}})
            verify(screen)
            compare(screen.model.expandedCompartmentId, "c1")
            compare(madeCovers(screen), [])
            screen.width = 1200
            screen.height = 600
            copyIn(screen, "a0")
            const made = madeCovers(screen).length
            verify(made > 0 && made < 60, made + " covers made")
        }

        function test_aFailedDialogSaveCanBeRetried() {
            const screen = openScreen(1200, 600, {shelfId: "s1"})
            findChild(screen, "shelf-edit").clicked()
            const dialog = findChild(screen, "shelf-dialog")
            tryCompare(dialog, "opened", true)
            dialog.model.form.name = "Corridor"
            sql("CREATE TRIGGER refuse BEFORE UPDATE ON shelves BEGIN SELECT RAISE(ABORT, 'disk is full'); END")
            findChild(dialog, "shelf-save").clicked()
            const error = findChild(dialog, "shelf-save-error")
            tryCompare(error, "visible", true, 5000)
            verify(error.text.indexOf("disk is full") >= 0, error.text)
            verify(dialog.opened)
            tryCompare(findChild(dialog, "shelf-save"), "enabled", true)
            sql("DROP TRIGGER refuse")
            findChild(dialog, "shelf-save").clicked()
            tryCompare(dialog, "opened", false, 5000)
            tryCompare(screen.model, "name", "Corridor", 5000)
            sql("UPDATE shelves SET name = 'Hall' WHERE id = 's1'")
        }
    }
}
