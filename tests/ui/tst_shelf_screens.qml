import QtQuick
import QtTest
import Quorvale

// A shelf's screen on a started application with seeded shelves: the bar that removes locations
// shows during a drag only while the copies without a location are not shown.
Item {
    id: root
    width: 1200
    height: 600

    Component {
        id: detailComponent
        ShelfDetailScreen {}
    }

    TestCase {
        name: "ShelfScreens"
        when: windowShown

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1", "1", "0"]).join(",") + ")"))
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
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }

        function openScreen(width, height, args) {
            root.width = width
            root.height = height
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
            verify(testSql.run("UPDATE copies SET compartment_id = 'c2', position = 1 WHERE id = 'loose'"))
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
            verify(testSql.run("UPDATE copies SET compartment_id = NULL, position = NULL WHERE id = 'loose'"))
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
    }
}
