import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The result and adopt pages over the application's real scan session, its identification and
// its catalogue service, with one scripted Discogs catalogue: the filter, tile keys, the no-match
// line, the ambiguity hint, the owned-edition banner, the back cover, the pick that opens the
// adopt page, and there the save command's rules, CD and its formats, the store price against the
// market value and Buy without a price.
Item {
    id: root
    width: 1200
    height: 900

    Router { id: router }

    Component {
        id: resultComponent
        ScanResultScreen { anchors.fill: parent }
    }
    Component {
        id: adoptComponent
        AdoptScreen { anchors.fill: parent }
    }

    TestCase {
        name: "ScanResultAdopt"
        when: windowShown

        readonly property string code: "4006381333931"

        function hit(id, title, label) {
            return {id: id, title: title, artist: "Harbour Lights", label: label, year: 1977}
        }
        function answer(hits) {
            ScanFixture.hits("discogs", "barcode:" + code, hits)
        }
        function start(market) {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
            ScanFixture.useCatalogues(App, market === undefined ? true : market)
            ScanFixture.storeMode(App, false)
            router.reset("/scan/result")
        }
        // Types into the focused field as the user would.
        function type(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
        }
        function find(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        function shown(item, name) {
            const found = findChild(item, name)
            return found !== null && found.visible
        }
        // The scan by barcode, then the result page once the search has settled.
        function openResult(hits) {
            answer(hits)
            ScanFixture.scan(App, code)
            const screen = createTemporaryObject(resultComponent, root, {router: router})
            verify(screen)
            tryVerify(() => !screen.model.busy && !screen.model.searching, 10000)
            return screen
        }
        function openAdopt(release, storeMode) {
            ScanFixture.storeMode(App, storeMode)
            ScanFixture.release("discogs", "1", release)
            answer([hit("1", release.title, "Harbour")])
            ScanFixture.scan(App, code)
            const probe = createTemporaryObject(resultComponent, root, {router: router, visible: false})
            tryVerify(() => !probe.model.busy && probe.model.total === 1, 10000)
            ScanFixture.select(App, 0)
            const screen = createTemporaryObject(adoptComponent, root, {router: router})
            tryVerify(() => screen.model.hasRelease && !screen.model.busy, 10000)
            return screen
        }
        function copies(sql) {
            return testSql.text(sql)
        }

        function test_theFilterNarrowsTwoHitsAndTilesKeepTheirPositions() {
            start()
            let screen = openResult([hit("1", "Night Ferry", "Amiga"), hit("2", "Harbour Songs", "Eterna")])
            compare(find(screen, "result-heading").text, L10n.msg.scanPossibleReleases(2))
            verify(shown(screen, "candidate-filter"))
            verify(shown(screen, "candidate-0"))
            verify(shown(screen, "candidate-1"))
            // The tile draws its score in the colour its data gives, not the tile's fallback grey.
            const tile = find(screen, "candidate-0")
            verify(tile.candidate.scoreColor !== undefined)
            compare(String(tile.scoreInk), String(tile.candidate.scoreColor))
            verify(!Qt.colorEqual(tile.scoreInk, "#8A8A93"))

            type(find(screen, "candidate-filter"), "eterna")
            tryVerify(() => !shown(screen, "candidate-0"))
            verify(shown(screen, "candidate-1")) // keeps the key of its place in the full list
            compare(find(screen, "result-heading").text, L10n.msg.scanPossibleReleases(2))
            verify(!shown(screen, "candidate-filter-empty"))

            type(find(screen, "candidate-filter"), "polka")
            tryVerify(() => !shown(screen, "candidate-1"))
            verify(shown(screen, "candidate-filter-empty"))
            compare(find(screen, "candidate-filter-empty").text, L10n.msg.scanFilterNoMatch("polka"))
            screen.destroy()

            // A single hit has no filter field.
            screen = openResult([hit("1", "Night Ferry", "Amiga")])
            verify(!shown(screen, "candidate-filter"))
            verify(shown(screen, "candidate-0"))
        }

        function test_theAmbiguityHintShowsOnlyForAnUnclearResult_data() {
            return [{tag: "two hits by barcode", hits: 2, hint: true},
                    {tag: "one hit by barcode", hits: 1, hint: false},
                    {tag: "no hits", hits: 0, hint: false}]
        }
        function test_theAmbiguityHintShowsOnlyForAnUnclearResult(data) {
            start()
            const hits = [hit("1", "Night Ferry", "Amiga"), hit("2", "Night Ferry", "Eterna")].slice(0, data.hits)
            const screen = openResult(hits)
            compare(shown(screen, "result-ambiguous"), data.hint)
            if (data.hits === 0)
                compare(find(screen, "result-heading").text, L10n.scanNoResults)
        }

        function test_theOwnedEditionBannerLeadsToIt() {
            start()
            ScanFixture.own(App, {title: "Night Ferry", barcode: code})
            const screen = openResult([])
            tryVerify(() => shown(screen, "duplicate-banner"), 5000)
            compare(find(screen, "result-heading").text, L10n.scanNoResults)
            verify(shown(screen, "result-manual"))
            const editionId = testSql.text("SELECT id FROM editions LIMIT 1")
            mouseClick(find(screen, "duplicate-show"))
            compare(router.location, "/collection/album/" + editionId)
        }

        function test_addBackCoverIsGoneOnceABackExists() {
            start()
            ScanFixture.photoText = ["NIGHT FERRY"]
            ScanFixture.hits("discogs", "text:NIGHT FERRY", [hit("1", "Night Ferry", "Amiga")])
            ScanFixture.photo(App)
            const screen = createTemporaryObject(resultComponent, root, {router: router})
            tryVerify(() => screen.model.front !== null && !screen.model.busy && !screen.model.searching, 10000)
            verify(shown(screen, "result-add-back"))
            const searches = ScanFixture.calls.length
            ScanFixture.picks = 1
            mouseClick(find(screen, "result-add-back"))
            tryVerify(() => screen.model.back !== null && !screen.model.busy, 10000)
            verify(!shown(screen, "result-add-back"))
            tryVerify(() => ScanFixture.calls.length > searches) // identified again with the back
        }

        function test_aPickLoadsTheReleaseAndOpensTheAdoptPage() {
            start()
            ScanFixture.release("discogs", "1", {title: "Night Ferry", discogsId: 1})
            const screen = openResult([hit("1", "Night Ferry", "Amiga"), hit("2", "Night Ferry", "Eterna")])
            ScanFixture.release("discogs", "2", {})
            mouseClick(find(screen, "candidate-0"))
            tryCompare(router, "location", "/scan/adopt", 5000)
            // A hit whose release cannot be loaded leaves the page with the catalogue's message.
            router.reset("/scan/result")
            mouseClick(find(screen, "candidate-1"))
            tryVerify(() => shown(screen, "result-error"), 5000)
            compare(router.location, "/scan/result")
        }

        function test_theSaveCommandOnlyInScanModeWithAReleaseAndNotBusy() {
            start()
            const empty = createTemporaryObject(adoptComponent, root, {router: router})
            verify(shown(empty, "adopt-empty"))
            verify(!KeyLayer.hasScreenHandler("save"))
            empty.destroy()

            let screen = openAdopt({title: "Night Ferry", discogsId: 11}, true)
            verify(!KeyLayer.hasScreenHandler("save")) // store mode
            verify(shown(screen, "adopt-buy"))
            screen.destroy()

            screen = openAdopt({title: "Night Ferry", discogsId: 12}, false)
            tryVerify(() => KeyLayer.hasScreenHandler("save"))
            verify(KeyLayer.runScreenHandler("save"))
            // The edition's id exists only once the save is done, so it is read inside the check.
            tryVerify(() => router.location === "/collection/album/" + testSql.text("SELECT id FROM editions WHERE discogs_release_id = 12"),
                      10000)
            verify(router.location !== "/collection/album/")
            compare(copies("SELECT COUNT(*) FROM copies"), "1")
        }

        function test_cdSwitchesTheFormatsOnOffer() {
            start()
            const screen = openAdopt({title: "Night Ferry", media: "vinyl", format: "inch7", discogsId: 21}, false)
            verify(findChild(screen, "adopt-format-vinyl"))
            mouseClick(find(screen, "adopt-media-cd"))
            tryVerify(() => findChild(screen, "adopt-format-cd") !== null)
            const formats = find(screen, "adopt-format-cd")
            compare(formats.currentIndex, 0)
            compare(screen.model.formatChoices.count, formats.count)
            for (let i = 0; i < formats.count; ++i)
                verify(formats.valueAt(i) !== "lp" && formats.valueAt(i) !== "inch7")
        }

        function test_theStorePriceAgainstTheMarketValueAndBuyWithoutAPrice() {
            start()
            ScanFixture.price(App, 20)
            const screen = openAdopt({title: "Night Ferry", discogsId: 31}, true)
            const field = find(screen, "adopt-store-price")
            verify(!shown(screen, "adopt-price-compare"))
            tryVerify(() => screen.model.market && screen.model.market.state === "price", 5000)
            verify(screen.model.currencySymbol !== "")
            field.forceActiveFocus()
            type(field, Qt.locale(L10n.localeName).decimalPoint === "," ? "20,4" : "20.4")
            tryVerify(() => shown(screen, "adopt-price-compare"))
            compare(find(screen, "adopt-price-compare").text, L10n.marketMatchesValue)
            screen.model.storePrice = ""
            verify(!shown(screen, "adopt-price-compare"))

            mouseClick(find(screen, "adopt-buy"))
            tryCompare(screen.model, "hasRelease", false, 10000)
            compare(copies("SELECT COUNT(*) FROM copies"), "1")
            compare(copies("SELECT purchase_price IS NULL AND purchase_date IS NOT NULL AND compartment_id IS NULL FROM copies"), "1")
            verify(copies("SELECT currency FROM copies") !== "")
        }

        function test_withoutAMarketSourceTheStorePageShowsTheTokenHint() {
            start(false)
            const screen = openAdopt({title: "Night Ferry", discogsId: 41}, true)
            verify(shown(screen, "adopt-market"))
            compare(screen.model.market.state, "hint")
            screen.destroy()
            const scan = openAdopt({title: "Night Ferry", discogsId: 42}, false)
            verify(!shown(scan, "adopt-market"))
        }
    }
}
