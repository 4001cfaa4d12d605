import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The home page and the full-page search, which a desktop window never routes to, shown here on
// the sample collection; pictures of both are saved when QUORVALE_SCREENSHOT_DIR names a folder.
Item {
    id: host
    width: 1360
    height: 880

    Component {
        id: dashboardComponent
        DashboardScreen { anchors.fill: parent }
    }
    Component {
        id: routerComponent
        Router { desktop: false }
    }
    Component {
        id: searchComponent
        SearchScreen { anchors.fill: parent }
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.surface
        z: -1
    }

    TestCase {
        name: "DashboardAndSearch"
        when: windowShown

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            testSeed.seed(App)
            tryCompare(testSeed, "done", true, 60000)
        }
        function cleanup() {
            resize(1360, 880)
            AppLanguage.apply("en")
        }

        function resize(width, height) {
            const window = host.Window.window
            window.width = width
            window.height = height
            host.width = width
            host.height = height
            tryCompare(window, "width", width)
        }
        function item(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }
        function save(screen, name) {
            if (TestEnvironment.screenshotDir === "")
                return
            for (const language of ["en", "de", "ja"]) {
                AppLanguage.apply(language)
                waitForRendering(screen)
                wait(150)
                grabImage(host).save(TestEnvironment.screenshotDir + "/" + name + "-" + language + ".png")
            }
            AppLanguage.apply("en")
        }
        // What the tiles of the search's results show.
        function resultTiles(vm) {
            return Array.from({length: vm.results.count}, (_, i) => vm.results.valueAt(i, "tile"))
        }
        function recentTiles(screen) {
            const grid = item(screen, "recent-grid")
            const tiles = []
            for (let i = 0; i < grid.children.length; ++i) {
                const cell = grid.children[i]
                if (cell.visible && cell.children.length > 0 && cell.children[0].objectName.startsWith("tile-"))
                    tiles.push(cell.children[0])
            }
            return tiles
        }

        function test_countersFollowTheWindowsBreakpoints_data() {
            return [
                {tag: "narrow", width: 559, columns: 2, wide: false},
                {tag: "medium", width: 560, columns: 3, wide: false},
                {tag: "below six", width: 1099, columns: 3, wide: true},
                {tag: "six", width: 1100, columns: 6, wide: true}
            ]
        }
        function test_countersFollowTheWindowsBreakpoints(data) {
            resize(data.width, 600)
            const screen = createTemporaryObject(dashboardComponent, host)
            tryCompare(item(screen, "dashboard-counters"), "columns", data.columns)
            compare(item(screen, "dashboard-title").text, data.wide ? L10n.dashboardTitle : L10n.appTitle)
            compare(item(screen, "dashboard-settings").visible, !data.wide)
            compare(item(screen, "dashboard-sync").visible, false, "sync counts as switched off")
            const first = item(screen, "stat-vinyl")
            const third = item(screen, "stat-releases")
            tryVerify(() => (third.y > first.y) === (data.columns < 3), 2000,
                      "the third counter starts a row only below three columns")
        }

        function test_countersShowTheCollectionAndLeadToTheirViews() {
            const screen = createTemporaryObject(dashboardComponent, host)
            const editions = Number(testSql.text("SELECT count(DISTINCT edition_id) FROM copies WHERE deleted = 0"))
            const copies = Number(testSql.text("SELECT count(*) FROM copies WHERE deleted = 0"))
            verify(copies > editions, "the sample has editions with more than one copy")
            tryVerify(() => screen.model.counters.editions === editions, 10000)
            compare(screen.model.counters.copies, copies)
            tryVerify(() => item(screen, "stat-releases").value === editions)

            const router = createTemporaryObject(routerComponent, host)
            screen.router = router
            for (const [key, location] of [["stat-cd", "/collection?view=cd"], ["stat-unlocated", "/collection?view=unlocated"],
                                           ["stat-shelves", "/shelves"], ["dashboard-search", "/collection/search"]]) {
                mouseClick(item(screen, key))
                compare(router.location, location, key)
            }
        }

        function test_wideRecentGridShowsWholeRows() {
            const screen = createTemporaryObject(dashboardComponent, host)
            const vm = screen.model
            tryCompare(vm, "recentState", "list", 10000)
            compare(vm.recent.count, 20, "the twenty editions added last")
            verify(vm.gridColumns > 1)
            const shown = recentTiles(screen)
            compare(shown.length, 20 - 20 % vm.gridColumns)
            compare(shown.length % vm.gridColumns, 0, "whole rows only")
            const firstRow = () => shown.filter(t => t.mapToItem(screen, 0, 0).y === shown[0].mapToItem(screen, 0, 0).y)
            tryVerify(() => firstRow().length === vm.gridColumns, 2000, "a full first row")
            verify(!item(screen, "recent-row").visible)
            verify(!item(screen, "action-store").visible, "no store mode on a desktop system")
            compare(item(screen, "action-scan").width, item(screen, "dashboard-search").width, "the scan tile fills the row")
            save(screen, "dashboard-1360x880")

            resize(820, 600)
            tryVerify(() => recentTiles(screen).length === 20 - 20 % vm.gridColumns)
            save(screen, "dashboard-820x600")

            // Below 700 the layout is narrow: the editions in a row to swipe.
            resize(600, 600)
            tryCompare(item(screen, "recent-row"), "visible", true)
            verify(!item(screen, "recent-grid").visible)
            save(screen, "dashboard-narrow")
        }

        function test_searchMediaChipsAndClear() {
            const screen = createTemporaryObject(searchComponent, host)
            const vm = screen.model
            vm.clear()
            const field = item(screen, "search-field")
            tryVerify(() => field.activeFocus, 2000, "an empty search takes the focus")
            compare(vm.resultState, "prompt")
            verify(item(screen, "search-media-all").selected)
            verify(!item(screen, "search-clear").visible)

            keyClick("h"); keyClick("o"); keyClick("u"); keyClick("r"); keyClick("s")
            compare(vm.query, "", "searched only 150 ms after the last key")
            tryCompare(vm, "query", "hours", 1000)
            tryCompare(vm, "resultState", "list", 5000)
            const all = vm.results.count
            verify(resultTiles(vm).some(r => r.media === "vinyl"), JSON.stringify(resultTiles(vm).map(r => r.title)))
            save(screen, "search-1360x880")
            resize(820, 600)
            save(screen, "search-820x600")
            resize(1360, 880)

            mouseClick(item(screen, "search-media-cd"))
            verify(item(screen, "search-media-cd").selected)
            verify(!item(screen, "search-media-all").selected)
            tryVerify(() => vm.resultState !== "loading", 5000)
            verify(vm.results.count < all || vm.resultState === "filtered")
            verify(resultTiles(vm).every(r => r.media === "cd"), JSON.stringify(resultTiles(vm).map(r => r.title + " " + r.media)))
            mouseClick(item(screen, "search-media-cd"))
            verify(item(screen, "search-media-cd").selected, "the chosen chip stays chosen")

            // Clearing empties the field and drops the filter, and the clear button stays for a
            // filter alone.
            mouseClick(item(screen, "search-clear"))
            compare(field.text, "")
            compare(vm.resultState, "prompt")
            verify(item(screen, "search-media-all").selected)
            verify(field.activeFocus)
            verify(!item(screen, "search-clear").visible)
            mouseClick(item(screen, "search-media-vinyl"))
            verify(item(screen, "search-clear").visible, "a filter alone shows the clear button")
            mouseClick(item(screen, "search-clear"))
            verify(item(screen, "search-media-all").selected)

            // A query of blanks is the prompt, kept as typed; a filtered-out result is a bare "No results".
            field.forceActiveFocus()
            keyClick(Qt.Key_Space); keyClick(Qt.Key_Space)
            tryCompare(vm, "showsClear", true, 1000)
            compare(vm.resultState, "prompt")
        }

        function test_keptQueryAndFilterOpenTheSearchAgain() {
            let screen = createTemporaryObject(searchComponent, host)
            screen.model.clear()
            item(screen, "search-field").forceActiveFocus()
            keyClick("n"); keyClick("o"); keyClick("r"); keyClick("a")
            keyClick(Qt.Key_Return)
            compare(screen.model.query, "nora", "the action key searches at once")
            mouseClick(item(screen, "search-media-vinyl"))
            tryCompare(screen.model, "resultState", "list", 5000)
            screen.destroy()
            wait(0)

            screen = createTemporaryObject(searchComponent, host)
            compare(item(screen, "search-field").text, "nora")
            verify(item(screen, "search-media-vinyl").selected)
            verify(!item(screen, "search-field").activeFocus, "a kept query does not take the focus")
            tryCompare(screen.model, "resultState", "list", 5000)
            verify(resultTiles(screen.model).every(r => r.media === "vinyl"))
            screen.model.clear()
        }
    }
}
