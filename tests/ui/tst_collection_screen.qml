import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 1360
    height: 880

    Component {
        id: screenComponent
        CollectionScreen { anchors.fill: parent }
    }
    Component {
        id: routerComponent
        Router { desktop: true }
    }
    Component {
        id: stackComponent
        PageStack { anchors.fill: parent }
    }
    Component {
        id: appComponent
        QuorvaleApp {
            anchors.fill: parent
            language: "en"
            function exitApplication() {}
        }
    }
    SignalSpy {
        id: filterSpy
        signalName: "appliedSearchChanged"
    }

    TestCase {
        name: "CollectionScreen"
        when: windowShown

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            testSeed.seed(App)
            tryCompare(testSeed, "done", true, 60000)
        }
        function cleanup() {
            EntryPoints.withdraw("showLocationEditor")
            EntryPoints.withdraw("showSaleExport")
            host.width = 1360
            AppLanguage.apply("en")
        }

        function open(args) {
            const screen = createTemporaryObject(screenComponent, host, {routeArgs: args || {}})
            tryCompare(screen.model, "contentState", "list", 15000)
            waitForRendering(screen)
            return screen
        }
        function item(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }
        function countLine(screen) {
            return item(screen, "collection-count").text
        }
        // The tiles the list has made, in reading order.
        function tiles(screen) {
            const found = []
            const collect = parent => {
                for (let i = 0; i < parent.children.length; ++i) {
                    const child = parent.children[i]
                    if (child.objectName.startsWith("tile-"))
                        found.push(child)
                    else
                        collect(child)
                }
            }
            collect(item(screen, "collection-scroll").contentItem)
            return found.sort((a, b) => {
                const pa = a.mapToItem(screen, 0, 0)
                const pb = b.mapToItem(screen, 0, 0)
                return pa.y !== pb.y ? pa.y - pb.y : pa.x - pb.x
            })
        }
        function tile(screen, editionId) {
            return item(screen, "tile-" + editionId)
        }
        function menuItem(menu, name) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i).objectName === name)
                    return menu.itemAt(i)
            }
            verify(false, name)
        }
        function longPress(target) {
            mousePress(target)
            wait(Qt.styleHints.mousePressAndHoldInterval + 150)
            mouseRelease(target)
        }
        // Types with `gap` ms between keys and gives the longest pause that really passed, which a
        // busy machine can stretch well beyond `gap`.
        function typeText(text, gap) {
            let longest = 0
            let last = Date.now()
            for (const c of text) {
                keyClick(c)
                const now = Date.now()
                longest = Math.max(longest, now - last)
                last = now
                wait(gap)
            }
            return longest
        }
        // Where every copy of the editions stands, as one text.
        function places(editions) {
            return testSql.text("SELECT group_concat(id || ':' || ifnull(compartment_id, '-') || ':' || ifnull(position, '-'), ',') "
                                + "FROM (SELECT * FROM copies WHERE deleted = 0 AND edition_id IN ('"
                                + editions.join("','") + "') ORDER BY id)")
        }

        function test_searchRunsOnce150msAfterTheLastKeyAndClearingRestoresTheList() {
            const screen = open()
            const all = countLine(screen)
            const field = item(screen, "collection-search")
            filterSpy.target = screen.model.filter
            filterSpy.clear()
            field.forceActiveFocus()
            // Only a typing whose every pause stayed under the 150 ms debounce must search once.
            const timely = typeText("nightin", 60) < 130
            if (timely) {
                compare(screen.model.filter.appliedSearch, "", "each key within 150 ms of the one before")
                compare(filterSpy.count, 0)
            }
            tryCompare(screen.model.filter, "appliedSearch", "nightin", 1000)
            if (timely)
                compare(filterSpy.count, 1, "one search after the last key")
            tryCompare(item(screen, "collection-count"), "text", L10n.msg.collectionEntryCount(1), 5000)
            verify(item(screen, "collection-search-clear").visible)

            field.selectAll()
            typeText("zqxwv", 10)
            tryCompare(screen.model, "contentState", "searchEmpty", 5000)
            const empty = item(screen, "collection-search-empty")
            verify(empty.visible)
            compare(empty.message, L10n.msg.collectionSearchNoMatch("zqxwv"))

            mouseClick(item(screen, "collection-search-clear"))
            compare(field.text, "")
            compare(screen.model.filter.appliedSearch, "", "clearing applies at once")
            verify(field.activeFocus)
            tryCompare(screen.model, "contentState", "list", 5000)
            tryCompare(item(screen, "collection-count"), "text", all, 5000)
        }

        function test_aViewOfTheRouteStaysWhenTheRouteNamesNone() {
            const router = createTemporaryObject(routerComponent, host)
            router.go("/collection?view=cd")
            const stack = createTemporaryObject(stackComponent, host, {router: router})
            stack.pages = Qt.binding(() => router.branchStacks[1])
            tryVerify(() => stack.currentItem && stack.currentItem.screen, 5000, "depth " + stack.depth)
            const screen = stack.currentItem.screen
            tryCompare(screen.model.filter, "view", "cd")
            verify(item(screen, "view-cd").selected)
            router.go("/collection")
            compare(stack.currentItem.screen, screen, "the same page")
            compare(screen.model.filter.view, "cd")
            router.go("/collection?view=vinyl")
            compare(stack.currentItem.screen, screen)
            tryCompare(screen.model.filter, "view", "vinyl")
        }

        function test_selectionWithTheSelectButtonsLongPressAndTaps() {
            const screen = open()
            const vm = screen.model.selection
            mouseClick(item(screen, "collection-select"))
            verify(vm.selecting)
            compare(item(screen, "selection-count").text, L10n.msg.collectionSelectedCount(0))
            mouseClick(item(screen, "collection-select-all"))
            compare(vm.count, testSeed.editionIds.length)
            compare(item(screen, "collection-select-all").text, L10n.collectionSelectNone)
            mouseClick(item(screen, "collection-select-all"))
            verify(vm.selecting, "deselecting all keeps the mode")
            compare(vm.count, 0)
            EntryPoints.offer("showLocationEditor", (context, options, done) => done(null))
            verify(!item(screen, "selection-locate").enabled)
            mouseClick(item(screen, "selection-cancel"))
            verify(!vm.selecting)

            // A long press starts the mode; tapping the same tile again ends it.
            const [first, second] = tiles(screen).map(t => t.item.editionId)
            longPress(tile(screen, first))
            verify(vm.selecting)
            compare(item(tile(screen, first), "select-" + first).selected, true)
            verify(item(tile(screen, second), "select-" + second).visible, "every tile shows its mark")
            compare(item(tile(screen, second), "select-" + second).selected, false)
            mouseClick(tile(screen, first))
            verify(!vm.selecting)
        }

        function test_locateMovesEverySelectedCopyAndUndoPutsThemBack() {
            const screen = open()
            const editions = tiles(screen).slice(2, 4).map(t => t.item.editionId)
            const target = testSeed.compartmentIds[testSeed.compartmentIds.length - 1]
            const before = places(editions)
            const asked = []
            EntryPoints.offer("showLocationEditor", (context, options, done) => {
                asked.push(options)
                done({compartmentId: target, position: null})
            })
            longPress(tile(screen, editions[0]))
            mouseClick(tile(screen, editions[1]))
            compare(screen.model.selection.count, 2)
            mouseClick(item(screen, "selection-locate"))
            compare(asked.length, 1)
            compare(asked[0].title, L10n.msg.collectionLocationForPressings(2))
            compare(asked[0].withPosition, false)

            const snackBar = () => findChild(host.Window.window.contentItem, "locate-done")
            tryVerify(() => snackBar() && snackBar().visible, 5000)
            const snack = snackBar()
            const message = item(snack, "snack-bar-text").text
            verify(message.indexOf("Study · ") > 0, message) // the target's shelf and compartment
            verify(!screen.model.selection.selecting, "the selection ends")
            tryVerify(() => places(editions).split(",").every(p => p.split(":")[1] === target), 5000)
            const action = findChild(snack, "snack-bar-action")
            verify(action.visible)
            compare(action.text, L10n.commonUndo)
            mouseClick(action)
            tryVerify(() => places(editions) === before, 5000, "every copy back where it stood")
        }

        function test_genreChipCyclesAndTheClearButton() {
            const screen = open()
            const all = countLine(screen)
            const clear = item(screen, "genre-clear")
            verify(!clear.enabled)
            const jazz = item(screen, "genre-chip-Jazz")
            compare(jazz.filterState, "off")
            compare(jazz.tooltip, L10n.collectionGenreHint)
            mouseClick(jazz)
            tryCompare(item(screen, "genre-chip-Jazz"), "filterState", "only")
            compare(item(screen, "genre-chip-Jazz").tooltip, L10n.msg.collectionGenreOnly("Jazz"))
            verify(clear.enabled)
            tryVerify(() => countLine(screen) !== all, 5000)
            const only = countLine(screen)
            mouseClick(item(screen, "genre-chip-Jazz"))
            tryCompare(item(screen, "genre-chip-Jazz"), "filterState", "without")
            compare(item(screen, "genre-chip-Jazz").tooltip, L10n.msg.collectionGenreWithout("Jazz"))
            verify(item(findChild(screen, "genre-chip-Jazz"), "chip-label").font.strikeout)
            tryVerify(() => countLine(screen) !== only, 5000)
            mouseClick(item(screen, "genre-chip-Jazz"))
            tryCompare(item(screen, "genre-chip-Jazz"), "filterState", "off")
            verify(!clear.enabled)
            mouseClick(item(screen, "genre-chip-Jazz"))
            tryCompare(item(screen, "genre-chip-Jazz"), "filterState", "only")
            mouseClick(clear)
            tryCompare(item(screen, "genre-chip-Jazz"), "filterState", "off")
            tryCompare(item(screen, "collection-count"), "text", all, 5000)
        }

        function test_sortMenuKeepsTheDirectionAcrossOrders() {
            const screen = open()
            const vm = screen.model.filter
            mouseClick(item(screen, "collection-sort"))
            const menu = item(screen, "sort-menu")
            tryCompare(menu, "opened", true)
            verify(menuItem(menu, "sort-artist").marked)
            mouseClick(menuItem(menu, "sort-desc"))
            tryCompare(vm, "descending", true)
            compare(vm.sort, "artist")
            mouseClick(item(screen, "collection-sort"))
            tryCompare(menu, "opened", true)
            verify(menuItem(menu, "sort-desc").marked)
            mouseClick(menuItem(menu, "sort-title"))
            tryCompare(vm, "sort", "title")
            verify(vm.descending, "another order keeps the direction")
            mouseClick(item(screen, "collection-sort"))
            tryCompare(menu, "opened", true)
            mouseClick(menuItem(menu, "sort-desc"))
            tryCompare(vm, "descending", false)
        }

        function test_aFigureShowsItsViewAndClearsTheSearch() {
            const screen = open()
            const vm = screen.model.filter
            // The figures as their taps show them.
            const figures = ["releases", "copies", "vinyl", "cd", "shelves", "unlocated"].map(key => item(screen, "overview-tap-" + key))
            const figure = key => item(screen, "overview-tap-" + key)
            const field = item(screen, "collection-search")
            field.forceActiveFocus()
            typeText("hours", 0)
            tryCompare(vm, "appliedSearch", "hours", 2000)
            verify(figures.every(f => !f.current), "no figure stands for a search")
            mouseClick(item(screen, "overview-tap-vinyl"))
            compare(field.text, "")
            compare(vm.appliedSearch, "")
            compare(vm.view, "vinyl")
            verify(figure("vinyl").current)
            verify(item(screen, "view-vinyl").selected)
            mouseClick(item(screen, "overview-tap-releases"))
            compare(vm.view, "all")
            verify(figure("releases").current, JSON.stringify(figures.map(f => [f.key, f.current])))
            verify(!figure("copies").current)
        }

        // The header's buttons in their row, none on the title and none beyond the right edge.
        function verifyHeader(screen) {
            const title = item(screen, "collection-title")
            const left = name => item(screen, name).mapToItem(screen, 0, 0).x
            const right = name => left(name) + item(screen, name).width
            verify(title.mapToItem(screen, title.width, 0).x <= left("collection-layout") + 0.5,
                   "the title runs under the buttons")
            verify(right("collection-layout") <= left("collection-sell") + 0.5, "the sale button lies on another")
            verify(item(screen, "collection-sell").width > 0, "the sale button has no room")
            for (const name of ["collection-layout", "collection-sell", "collection-add"]) {
                verify(item(screen, name).visible, name)
                verify(right(name) <= screen.width + 0.5, name + " is beyond the edge")
            }
        }

        // The sale list's entry point is offered after the collection first shows, as on every
        // start: its button then takes a place of its own beside the others.
        function test_theSaleButtonTakesItsPlaceWhenItIsOfferedLate() {
            const screen = open()
            compare(item(screen, "collection-sell").width, 0)
            EntryPoints.offer("showSaleExport", (context, ids) => {})
            tryCompare(item(screen, "collection-sell"), "enabled", true)
            waitForRendering(screen)
            verifyHeader(screen)
        }
        function test_theSaleButtonHasItsPlaceWhenTheApplicationStarts() {
            const app = createTemporaryObject(appComponent, host, {startLocation: "/collection"})
            tryVerify(() => {
                const stack = app.shell.appShell.branchStack(1)
                return stack && stack.currentItem && stack.currentItem.screen
                    && stack.currentItem.screen.model.contentState === "list"
            }, 15000)
            const screen = app.shell.appShell.branchStack(1).currentItem.screen
            tryCompare(item(screen, "collection-sell"), "enabled", true)
            waitForRendering(screen)
            verifyHeader(screen)
        }

        // In a window 820 wide the six figures wrap onto further lines; none is cut at the edge.
        function test_theOverviewFiguresWrapInANarrowWindow_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_theOverviewFiguresWrapInANarrowWindow(data) {
            AppLanguage.apply(data.language)
            // The window's 820 less the sidebar and its divider.
            host.width = 820 - 237
            const screen = open()
            const overview = item(screen, "collection-overview")
            const taps = ["releases", "copies", "vinyl", "cd", "shelves", "unlocated"].map(id => item(screen, "overview-tap-" + id))
            for (const tap of taps) {
                const box = tap.mapToItem(overview, 0, 0)
                verify(box.x >= -0.5 && box.x + tap.width <= overview.width + 0.5,
                       tap.objectName + " reaches beyond the overview: " + box.x + " + " + tap.width + " > " + overview.width)
                verify(tap.mapToItem(screen, tap.width, 0).x <= screen.width + 0.5, tap.objectName + " is cut")
            }
            // Where one line cannot hold them all, the last lies on a further line.
            const needed = taps.reduce((sum, tap) => sum + tap.width + overview.spacing, -overview.spacing)
            if (needed > overview.width)
                verify(taps[5].y > taps[0].y, "the figures stand on one line")
            // The list below starts under the last line of figures.
            verify(overview.mapToItem(screen, 0, overview.height).y
                   <= item(screen, "collection-scroll").mapToItem(screen, 0, 0).y + 0.5)
        }

        function test_selectAllAndEscapeKeysInTheApplication() {
            const app = createTemporaryObject(appComponent, host, {startLocation: "/collection"})
            host.Window.window.requestActivate()
            tryVerify(() => {
                const stack = app.shell.appShell.branchStack(1)
                return stack && stack.currentItem && stack.currentItem.screen
                    && stack.currentItem.screen.model.contentState === "list"
            }, 15000)
            const screen = app.shell.appShell.branchStack(1).currentItem.screen
            waitForRendering(screen)
            keySequence("Ctrl+A")
            tryVerify(() => screen.model.selection.selecting)
            compare(screen.model.selection.count, testSeed.editionIds.length)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !screen.model.selection.selecting)
        }

        // Pictures of the screen in the application window, saved only when
        // QUORVALE_SCREENSHOT_DIR names a folder: grid, list, artists overview, a genre bar with an
        // "only" and a "without" chip and two editions selected, in three languages and two sizes.
        function test_pictures() {
            if (TestEnvironment.screenshotDir === "")
                skip("no picture folder given")
            const window = host.Window.window
            for (const size of [[1360, 880], [820, 600]]) {
                window.width = size[0]
                window.height = size[1]
                host.width = size[0]
                host.height = size[1]
                const app = createTemporaryObject(appComponent, host, {startLocation: "/collection"})
                tryVerify(() => {
                    const stack = app.shell.appShell.branchStack(1)
                    return stack && stack.currentItem && stack.currentItem.screen
                        && stack.currentItem.screen.model.contentState === "list"
                }, 15000)
                const screen = app.shell.appShell.branchStack(1).currentItem.screen
                const vm = screen.model
                const save = name => {
                    tryCompare(vm, "contentState", "list", 5000)
                    wait(200)
                    waitForRendering(host)
                    wait(300)
                    grabImage(host).save(TestEnvironment.screenshotDir + "/" + name + "-" + app.language + "-"
                                         + size[0] + "x" + size[1] + ".png")
                }
                for (const language of ["en", "de", "ja"]) {
                    app.language = language
                    save("collection-grid")
                    vm.grid = false
                    save("collection-list")
                    vm.grid = true
                    vm.filter.chooseView("artists")
                    save("collection-artists")
                    vm.filter.chooseView("all")
                    // A chip's key is its slot's in the genre bar.
                    const keyOf = label => item(screen, "genre-chip-" + label).parent.key
                    vm.filter.cycleGenre(keyOf("Jazz"))
                    vm.filter.cycleGenre(keyOf("Rock"))
                    vm.filter.cycleGenre(keyOf("Rock"))
                    save("collection-genres")
                    vm.filter.clearGenres()
                    tryCompare(vm, "contentState", "list", 5000)
                    tryVerify(() => tiles(screen).length >= 2, 5000)
                    const [first, second] = tiles(screen).map(t => t.item.editionId)
                    vm.selection.longPress(first)
                    vm.tapTile(second)
                    save("collection-selected")
                    vm.selection.end()
                }
                app.destroy()
                wait(0)
            }
            window.width = 1360
            window.height = 880
            host.width = 1360
            host.height = 880
        }
    }
}
