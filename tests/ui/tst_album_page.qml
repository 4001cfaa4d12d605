import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The album page on a started application with hand-written rows: its layout either side of the
// two-column width, the cover pager, the menu, the copy cards with their location menu, the copy
// and location editors, the thumbnails and the market card.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: screenComponent
        AlbumDetailScreen { anchors.fill: parent }
    }
    Component {
        id: pickerComponent
        LocationPicker { width: 500 }
    }
    Component {
        id: shelfEntryPointsComponent
        ShelfEntryPoints {}
    }
    Component {
        id: fieldsComponent
        CopyFields { width: 520 }
    }
    Component {
        id: pagerComponent
        CoverPager { width: 300; title: "Night Ferry" }
    }
    Component {
        id: copyEditorComponent
        CopyEditor { title: "Copy" }
    }

    SignalSpy {
        id: editedSpy
        signalName: "edited"
    }
    SignalSpy {
        id: doneSpy
        signalName: "done"
    }

    TestCase {
        name: "AlbumPage"
        when: windowShown

        property var screen: null

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function image(id, owner, kind, order) {
            row("images", {id: id, owner_type: "edition", owner_id: owner, kind: kind, hash: "", sort_order: order})
        }
        function ensureShelf() {
            verify(testSql.run("INSERT OR IGNORE INTO shelves (id, name, created_at, updated_at, deleted) VALUES ('s1', 'Hall', 1, 1, 0)"))
            verify(testSql.run("INSERT OR IGNORE INTO compartments (id, shelf_id, name, sort_order, created_at, updated_at, deleted) VALUES ('k1', 's1', 'Top', 0, 1, 1, 0)"))
            verify(testSql.run("UPDATE shelves SET deleted = 0 WHERE id = 's1'"))
            verify(testSql.run("UPDATE compartments SET deleted = 0 WHERE id = 'k1'"))
        }
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            // The unlinked editions' proposals are looked up without the internet.
            LinkingFixture.install(App)
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            restart()
            row("releases", {id: "r1", title: "Night Ferry", artist_display: "Harbour Lights", original_year: 1969})
            row("editions", {id: "e1", release_id: "r1", media_type: "vinyl", format: "lp", year: 1975, label: "Harvest"})
            row("copies", {id: "c1", edition_id: "e1", sleeve_condition: "VG", rating: 3})
            row("releases", {id: "r2", title: "Two Covers", artist_display: "Pager"})
            row("editions", {id: "e2", release_id: "r2", media_type: "cd", format: "cd"})
            image("i1", "e2", "back", 0)
            image("i2", "e2", "front", 1)
            row("releases", {id: "r3", title: "Bare", artist_display: "Nobody"})
            row("editions", {id: "e3", release_id: "r3", media_type: "vinyl", format: "lp"})
            restart()
        }
        function cleanup() {
            if (screen)
                screen.destroy()
            screen = null
            AppLanguage.apply("en")
            root.Window.window.width = 1200
            root.Window.window.height = 800
        }

        function open(id) {
            screen = createTemporaryObject(screenComponent, root, {routeArgs: {id: id}})
            verify(screen)
            tryCompare(screen.model, "state", "ready", 5000)
            return screen
        }
        function find(name) {
            const found = findChild(screen, name)
            verify(found, name)
            return found
        }
        function overlayChild(name) {
            return findChild(root.Overlay.overlay, name)
        }

        // The free room left and right of the laid-out items of a wrapping row (one row here).
        function margins(row) {
            const items = Array.from(row.children).filter(item => item.visible && item.width > 0 && item.height > 0)
            const left = Math.min(...items.map(item => item.x))
            const right = row.width - Math.max(...items.map(item => item.x + item.width))
            return {left: left, right: right, count: items.length}
        }

        function test_layoutEitherSideOfTheTwoColumnWidth() {
            const window = root.Window.window
            window.width = 900
            open("e1")
            tryVerify(() => findChild(screen, "album-two-columns") !== null)
            // Wide: the facts start at the text block's left edge.
            tryVerify(() => margins(find("album-facts")).count === 4)
            compare(margins(find("album-facts")).left, 0)
            window.width = 899
            tryVerify(() => findChild(screen, "album-one-column") !== null)
            compare(find("album-title").text, "Night Ferry")
            // Narrow: the facts stand centred under the centred title.
            tryVerify(() => margins(find("album-facts")).left > 100)
            const narrow = margins(find("album-facts"))
            verify(Math.abs(narrow.left - narrow.right) <= 2, JSON.stringify(narrow))
        }

        function test_thePagerFollowsTheImages() {
            open("e3")
            compare(find("cover-pager").visible, false)
            compare(find("cover-page-label").visible, false)
            open("e2")
            tryCompare(find("cover-pager"), "visible", true)
            // Front before back whatever the sort order.
            tryCompare(find("cover-page-label"), "text", "Front cover")
            // The dots are tapped only once the page has been laid out.
            tryVerify(() => find("cover-pager").width > 0)
            mouseClick(find("cover-dot-1"))
            tryCompare(find("cover-page-label"), "text", "Back cover")
            // Deleting one of two while page 2 is shown leaves a single cover.
            verify(testSql.run("UPDATE images SET deleted = 1 WHERE id = 'i1'"))
            restart()
            open("e2")
            compare(screen.model.images.count, 1)
            compare(find("cover-pager").visible, false)
            verify(testSql.run("UPDATE images SET deleted = 0 WHERE id = 'i1'"))
            restart()
        }

        function test_aSingleImageIsOneCoverWithoutPages() {
            const front = {hash: "", kind: "front", kindLabel: "Front cover"}
            const back = {hash: "", kind: "back", kindLabel: "Back cover"}
            const images = createTemporaryQmlObject("import QtQuick; ListModel {}", root)
            images.append(front)
            const pager = createTemporaryObject(pagerComponent, root, {images: images})
            compare(findChild(pager, "cover-pager").visible, false)
            compare(findChild(pager, "cover-page-label").visible, false)
            compare(findChild(pager, "cover-dot-0"), null)
            // From page 2 of two back to one: the index follows into the remaining image.
            images.append(back)
            pager.currentIndex = 1
            tryCompare(findChild(pager, "cover-page-label"), "text", "Back cover")
            images.remove(1)
            compare(pager.shownIndex, 0)
            compare(findChild(pager, "cover-pager").visible, false)
            compare(findChild(pager, "cover-dot-1"), null)
        }

        function test_menuEntriesAndTheCompilationEntry() {
            open("e1")
            // Without catalogue links there is nothing to reload, and this build has no camera.
            compare(screen.model.canRefresh, false)
            compare(screen.model.cameraAvailable, false)
            compare(find("album-refresh").visible, false)
            compare(find("album-take-photo").visible, false)
            const compilation = find("album-compilation")
            compare(compilation.checked, false)
            compilation.triggered()
            tryVerify(() => testSql.text("SELECT compilation FROM releases WHERE id = 'r1'") === "1", 5000)
            tryCompare(compilation, "checked", true, 5000)
            compilation.triggered()
            tryCompare(compilation, "checked", false, 5000)
            compare(testSql.text("SELECT compilation FROM releases WHERE id = 'r1'"), "0")
        }

        // Scrolled, the page passes behind its bar: the bar keeps its own face and sets itself off
        // with a line, and its buttons stand on it rather than on the cover.
        function test_theBarStaysAboveThePageScrolledUnderIt() {
            root.Window.window.height = 600
            open("e1")
            const list = find("album-list")
            const bar = find("album-app-bar")
            tryVerify(() => list.contentHeight > list.height + 120, 5000, "the page is too short to scroll")
            compare(find("app-bar-divider").visible, false)
            list.contentY = 120
            tryCompare(find("app-bar-divider"), "visible", true)
            waitForRendering(screen)
            const picture = grabImage(screen)
            // Between the back button and the edit button, where the cover lies under the bar.
            const cover = find("album-header")
            const x = Math.round(cover.mapToItem(screen, 0, 0).x + 80)
            const y = Math.round(bar.mapToItem(screen, 0, bar.height / 2).y)
            const seen = picture.pixel(x, y)
            verify(Math.abs(seen.r - Theme.colors.surface.r) < 0.02 && Math.abs(seen.g - Theme.colors.surface.g) < 0.02
                   && Math.abs(seen.b - Theme.colors.surface.b) < 0.02, "the bar shows " + seen + " at " + x + "," + y)
        }

        // Image errors are told in the interface language, one message per kind, whatever the
        // image store's own texts say.
        function test_anImageErrorReadsInTheInterfaceLanguage_data() {
            return [{tag: "en", language: "en", text: "Couldn’t save image: The file isn’t an image that can be read."},
                    {tag: "de", language: "de", text: "Bild konnte nicht gespeichert werden: Die Datei ist kein lesbares Bild."}]
        }
        function test_anImageErrorReadsInTheInterfaceLanguage(data) {
            AppLanguage.apply(data.language)
            const path = testFiles.scratchPath("no-picture.jpg")
            verify(testFiles.writeFile(path, "this is no picture"))
            open("e3")
            screen.model.images.addImages([path])
            const shown = () => {
                const messages = findChild(root.Window.contentItem, "message-host")
                const bar = messages ? findChild(messages, "snack-bar") : null
                return bar && bar.visible ? findChild(bar, "snack-bar-text").text : ""
            }
            tryVerify(() => shown() === data.text, 5000, "the message shown is " + shown())
        }

        function test_copyCardRowsAndItsLocationMenu() {
            verify(testSql.run("UPDATE shelves SET deleted = 1"))
            verify(testSql.run("UPDATE compartments SET deleted = 1"))
            restart()
            open("e1")
            const card = find("copy-0")
            verify(card)
            compare(screen.model.copies.get(0).rows[0].value, "Media – · Sleeve VG")
            compare(find("copy-location").label, "")
            // No shelves: the menu offers only the location editor.
            mouseClick(find("copy-menu-0"))
            tryVerify(() => overlayChild("copy-location-change") !== null && overlayChild("copy-location-change").visible)
            compare(overlayChild("copy-location-clear").visible, false)
            keyClick(Qt.Key_Escape)

            screen.destroy()
            screen = null
            ensureShelf()
            restart()
            open("e1")
            tryCompare(screen.model.copies, "shelvesHaveCompartments", true, 5000)
            mouseClick(find("copy-menu-0"))
            tryVerify(() => overlayChild("location-menu-caption") !== null && overlayChild("location-menu-caption").visible)
            screen.model.copies.sendCopyTo(screen.model.copies.get(0).copyId, "k1")
            tryVerify(() => screen.model.copies.get(0).hasLocation, 5000)
            tryVerify(() => findChild(screen, "copy-location").label === "Hall · Top", 5000)
            compare(testSql.text("SELECT value FROM app_settings WHERE key = 'location.lastCompartment'"), "k1")
            screen.model.copies.clearCopyLocation(screen.model.copies.get(0).copyId)
            tryVerify(() => findChild(screen, "copy-location").label === "", 5000)
            keyClick(Qt.Key_Escape)
        }

        function test_addCopyRemembersTheCompartment() {
            ensureShelf()
            verify(testSql.run("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('location.lastCompartment', 'k1')"))
            restart()
            open("e1")
            tryVerify(() => screen.model.copies.newCopyDraft().compartmentId === "k1", 5000)
            const before = Number(testSql.text("SELECT count(*) FROM copies WHERE edition_id = 'e1' AND deleted = 0"))
            mouseClick(find("copy-add"))
            tryVerify(() => overlayChild("copy-save") !== null && overlayChild("copy-save").visible)
            mouseClick(overlayChild("copy-save"))
            tryCompare(screen.model.copies, "count", before + 1, 5000)
            compare(testSql.text("SELECT compartment_id FROM copies WHERE edition_id = 'e1' AND deleted = 0 ORDER BY created_at DESC, rowid DESC LIMIT 1"), "k1")
        }

        function test_theThumbnailMenuOffersEveryOtherKind() {
            open("e2")
            mouseClick(find("image-menu-0"))
            tryVerify(() => overlayChild("image-primary") !== null && overlayChild("image-primary").visible)
            verify(overlayChild("image-mark-back"))
            verify(overlayChild("image-mark-discLabel"))
            verify(overlayChild("image-mark-other"))
            compare(overlayChild("image-mark-front"), null)
            overlayChild("image-mark-other").triggered()
            tryVerify(() => screen.model.images.get(0).kind === "back", 5000)
            keyClick(Qt.Key_Escape)
            verify(testSql.run("UPDATE images SET kind = 'front' WHERE id = 'i2'"))
            restart()
        }

        function test_theMarketCardWithoutATokenShowsTheHint() {
            open("e1")
            const market = screen.model.market.content
            compare(market.state, "hint")
            compare(market.refresh, false)
            compare(find("market-refresh").visible, false)
            verify(find("market-details").text.indexOf("Discogs token") >= 0)
        }

        function test_theStoredPriceAndTheQuietRefreshEitherSideOfSixHours() {
            row("releases", {id: "r5", title: "Priced", artist_display: "Market"})
            row("editions", {id: "e5", release_id: "r5", media_type: "vinyl", format: "lp", discogs_release_id: 4242,
                             market_price: 18, market_currency: "EUR", market_for_sale: 2})
            const hour = 3600 * 1000
            const cases = [
                {tag: "checked 5 h 59 min ago", age: 6 * hour - 60 * 1000, requests: 0, lowest: "", headline: "18"},
                {tag: "checked 6 h 1 min ago", age: 6 * hour + 60 * 1000, requests: 1, lowest: "21.0", headline: "21"},
            ]
            for (const c of cases) {
                verify(testSql.run("UPDATE editions SET market_lowest = NULL, market_checked_at = " + (Date.now() - c.age) + " WHERE id = 'e5'"), c.tag)
                restart()
                MarketFixture.install(App)
                MarketFixture.clear()
                open("e5")
                if (c.requests > 0)
                    tryCompare(MarketFixture, "requests", c.requests, 10000)
                // The quiet refresh, when it runs, is loading from the moment the page has its entry.
                tryVerify(() => screen.model.market.content.state === "price", 10000, c.tag)
                // The stored price, or after the refresh the lowest offer the stub answered.
                tryVerify(() => find("market-headline").text.indexOf(c.headline) >= 0, 5000, c.tag + ": " + find("market-headline").text)
                compare(MarketFixture.requests, c.requests, c.tag)
                tryVerify(() => testSql.text("SELECT ifnull(market_lowest, '') FROM editions WHERE id = 'e5'") === c.lowest, 5000, c.tag)
                compare(screen.model.market.content.refresh, true, c.tag)
                screen.destroy()
                screen = null
            }
        }

        function test_theCopyEditorFields() {
            const fields = createTemporaryObject(fieldsComponent, root, {draft: {currency: "THB", rating: 3}})
            const spy = editedSpy
            spy.clear()
            spy.target = fields
            const currency = findChild(fields, "copy-currency")
            compare(currency.count, 18)
            compare(currency.currentText, "THB")
            compare(spy.count, 0)
            mouseClick(findChild(fields, "copy-rating-3"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0].rating, undefined)
            mouseClick(findChild(fields, "copy-rating-5"))
            compare(spy.signalArguments[1][0].rating, 5)
        }

        function openCopyEditor(draft) {
            const editor = createTemporaryObject(copyEditorComponent, root, {draft: draft})
            doneSpy.clear()
            doneSpy.target = editor
            editor.open()
            tryVerify(() => overlayChild("copy-save") !== null && overlayChild("copy-save").visible)
            return editor
        }

        function test_theCopyEditorReturnsTheOpeningDraftOrNothing() {
            const draft = {currency: "EUR", price: "12.50", rating: 3, sleeveCondition: "VG", compartmentId: "k1"}
            // Save without a change gives back the draft it opened with.
            let editor = openCopyEditor(draft)
            compare(editor.mode, "dialog")
            mouseClick(overlayChild("copy-save"))
            tryCompare(doneSpy, "count", 1)
            compare(doneSpy.signalArguments[0][0], draft)
            tryCompare(editor, "mode", "")

            // In a narrow window the sheet dragged away gives nothing.
            root.Window.window.width = 600
            editor = openCopyEditor(draft)
            compare(editor.mode, "sheet")
            const sheet = findChild(editor, "copy-save-sheet")
            verify(sheet)
            tryCompare(sheet, "position", 1)
            const handleY = root.Window.window.height - sheet.height + 10
            mouseDrag(root.Window.window.contentItem, root.Window.window.width / 2, handleY, 0, sheet.height, Qt.LeftButton, Qt.NoModifier, 20)
            tryCompare(doneSpy, "count", 1, 5000)
            compare(doneSpy.signalArguments[0][0], null)
            tryCompare(editor, "mode", "")
        }

        function test_pickerChipsAndThePositionOnlyInManualOrder() {
            row("shelves", {id: "s2", name: "Attic"})
            row("compartments", {id: "k2", shelf_id: "s2", name: "Left", sort_order: 0, capacity: 40})
            verify(testSql.run("INSERT OR REPLACE INTO synced_prefs (id, value, created_at, updated_at, deleted) VALUES ('shelves.compartmentOrder', 'manual', 1, 1, 0)"))
            restart()
            let picker = createTemporaryObject(pickerComponent, root, {compartmentId: "k2"})
            tryVerify(() => findChild(picker, "location-shelf-s2") !== null, 5000)
            compare(findChild(picker, "location-shelf-s2").selected, true)
            compare(findChild(picker, "location-none").selected, false)
            tryVerify(() => findChild(picker, "location-selected").text.indexOf("Attic") >= 0)
            verify(findChild(picker, "location-diagram-s2").visible)
            tryCompare(findChild(picker, "location-position"), "visible", true, 5000)
            // Another order: no position field.
            picker.destroy()
            verify(testSql.run("UPDATE synced_prefs SET value = 'artistYear' WHERE id = 'shelves.compartmentOrder'"))
            restart()
            picker = createTemporaryObject(pickerComponent, root, {compartmentId: "k2"})
            tryVerify(() => findChild(picker, "location-selected").text.indexOf("Attic") >= 0, 5000)
            compare(findChild(picker, "location-position").visible, false)
            let changes = []
            picker.changed.connect((c, p) => changes.push([c, p]))
            findChild(picker, "location-none").clicked()
            compare(changes.length, 1)
            compare(changes[0][0], undefined)
        }

        function test_theNewShelfChipAppearsWithTheShelvesAndCreatesAShelf() {
            restart()
            let picker = createTemporaryObject(pickerComponent, root, {compartmentId: null})
            tryVerify(() => findChild(picker, "location-none") !== null, 5000)
            compare(findChild(picker, "location-new-shelf").visible, false)
            picker.destroy()

            const offered = createTemporaryObject(shelfEntryPointsComponent, root)
            verify(offered)
            picker = createTemporaryObject(pickerComponent, root, {compartmentId: null})
            const chip = findChild(picker, "location-new-shelf")
            tryCompare(chip, "visible", true)
            chip.clicked()
            const dialog = findChild(picker, "shelf-dialog")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            dialog.model.form.name = "Cellar"
            findChild(dialog, "shelf-save").clicked()
            tryCompare(dialog, "opened", false, 5000)
            tryVerify(() => testSql.text("SELECT id FROM shelves WHERE name = 'Cellar' AND deleted = 0") !== "", 5000)
            const id = testSql.text("SELECT id FROM shelves WHERE name = 'Cellar'")
            tryVerify(() => findChild(picker, "location-shelf-" + id) !== null, 5000)
            // The new shelf is the one shown.
            tryVerify(() => findChild(picker, "location-diagram-" + id) !== null, 5000)
            compare(testSql.text("SELECT COUNT(*) FROM compartments WHERE shelf_id = '" + id + "' AND deleted = 0"), "4")
        }
    }
}
