import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the album page in the application window on the sample collection, in English,
// German and Japanese: the copy editor as a dialog and as a sheet, the location editor on a shelf,
// the market card with a converted and with an out-of-date price, the drop overlay, and the page in
// a narrow window. Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Item {
    id: host
    width: 1360
    height: 880

    Component {
        id: appComponent
        QuorvaleApp {
            anchors.fill: parent
            language: "en"
            function exitApplication() {}
        }
    }

    // The editors on their own below 700 px, where they are bottom sheets: the application window
    // keeps to its minimum width, so they open over a bare surface of the test window instead.
    Component {
        id: copyEditorComponent
        CopyEditor {}
    }
    Component {
        id: locationEditorComponent
        LocationEditor {}
    }
    Rectangle {
        id: sheetBackdrop
        anchors.fill: parent
        visible: false
        color: Theme.colors.surface
    }

    // An internal drag held over the page, as a file dragged in from the desktop would be.
    Item {
        id: dragged
        x: host.width / 2
        y: host.height / 2
        z: 100
        width: 1
        height: 1
        Drag.dragType: Drag.Internal
    }

    TestCase {
        name: "AlbumScreenshots"
        when: windowShown

        property string editionId
        property string compartmentId

        function initTestCase() {
            if (TestEnvironment.screenshotDir === "")
                return
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            testSeed.seed(App)
            tryCompare(testSeed, "done", true, 60000)
            // A record with pictures and a copy that stands in a compartment.
            editionId = testSql.text("SELECT c.edition_id FROM copies c JOIN images i ON i.owner_id = c.edition_id "
                                     + "WHERE c.compartment_id IS NOT NULL AND c.deleted = 0 AND i.deleted = 0 "
                                     + "ORDER BY c.created_at LIMIT 1")
            verify(editionId !== "")
            compartmentId = testSql.text("SELECT compartment_id FROM copies WHERE edition_id = '" + editionId
                                         + "' AND compartment_id IS NOT NULL LIMIT 1")
            const settings = [["ui.currency", "EUR"], ["location.lastCompartment", compartmentId],
                              ["cache.exchangeRates", JSON.stringify({day: new Date().toISOString().slice(0, 10),
                                                                     fetchedAt: Date.now(),
                                                                     perEuro: {USD: 1.08, GBP: 0.84, JPY: 161.5}})]]
            for (const [key, value] of settings)
                verify(testSql.run("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('" + key + "', '" + value + "')"))
            verify(testSql.run("INSERT OR REPLACE INTO synced_prefs (id, value, created_at, updated_at, deleted) "
                               + "VALUES ('shelves.compartmentOrder', 'manual', 1, 1, 0)"))
        }

        // The stored market price of the record, checked `age` milliseconds ago, in US dollars.
        function priceCheckedAgo(age) {
            verify(testSql.run("UPDATE editions SET market_price = 32.5, market_lowest = 24, market_for_sale = 7, "
                               + "market_currency = 'USD', market_condition = 'Near Mint (NM or M-)', "
                               + "market_checked_at = " + (Date.now() - age) + " WHERE id = '" + editionId + "'"))
        }

        function resize(width, height) {
            const window = host.Window.window
            window.width = width
            window.height = height
            host.width = width
            host.height = height
        }

        // The application started again (it reads what the test wrote) and showing the record.
        function openPage(withToken) {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            if (withToken)
                MarketFixture.install(App)
            const app = createTemporaryObject(appComponent, host, {startLocation: "/collection/album/" + editionId})
            tryVerify(() => findChild(app, "album-screen") !== null && findChild(app, "album-screen").model.state === "ready", 15000)
            return app
        }

        function page(app) {
            return findChild(app, "album-screen")
        }

        function overlayChild(name) {
            return findChild(host.Overlay.overlay, name)
        }

        function save(name, language) {
            wait(250)
            waitForRendering(host)
            wait(250)
            grabImage(host).save(TestEnvironment.screenshotDir + "/" + name + "-" + language + "-" + host.width + "x"
                                 + host.height + ".png")
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }

        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no picture folder given")

            // Wide: the market card with a converted price, the copy editor and location editor as
            // dialogs, and the drop overlay.
            resize(1360, 880)
            priceCheckedAgo(60 * 1000)
            let app = openPage(true)
            app.language = data.language
            tryCompare(page(app).model.market.content, "state", "price", 10000)
            save("album-market-converted", data.language)

            mouseClick(findChild(app, "copy-add"))
            tryVerify(() => overlayChild("copy-save") !== null && overlayChild("copy-save").visible, 5000)
            save("album-copy-editor-dialog", data.language)
            keyClick(Qt.Key_Escape)
            tryVerify(() => overlayChild("copy-save") === null || !overlayChild("copy-save").visible, 5000)

            EntryPoints.handler("showLocationEditor")(page(app), {compartmentId: compartmentId, position: 2}, () => {})
            tryVerify(() => overlayChild("location-save") !== null && overlayChild("location-save").visible, 5000)
            save("album-location-editor-dialog", data.language)
            keyClick(Qt.Key_Escape)
            tryVerify(() => overlayChild("location-save") === null || !overlayChild("location-save").visible, 5000)

            dragged.Drag.active = true
            tryVerify(() => findChild(app, "album-drop-overlay").visible, 5000)
            save("album-drop-overlay", data.language)
            dragged.Drag.active = false
            app.destroy()
            wait(0)

            // Wide, without a token: the stored price is older than six hours.
            priceCheckedAgo(7 * 3600 * 1000)
            app = openPage(false)
            app.language = data.language
            tryCompare(page(app).model.market.content, "state", "stale", 10000)
            save("album-market-stale", data.language)
            app.destroy()
            wait(0)

            // Narrow (still 700 wide or more): the page and both editors as dialogs that must fit
            // 600 high.
            for (const size of [[820, 600]]) {
                resize(size[0], size[1])
                priceCheckedAgo(60 * 1000)
                app = openPage(true)
                app.language = data.language
                const kind = size[0] >= 700 ? "dialog" : "sheet"
                if (kind === "dialog")
                    save("album-page-narrow", data.language)

                mouseClick(findChild(app, "copy-add"))
                tryVerify(() => overlayChild("copy-save") !== null && overlayChild("copy-save").visible, 5000)
                if (kind === "sheet")
                    tryCompare(findChild(app, "copy-save-sheet"), "position", 1, 5000)
                save("album-copy-editor-" + kind, data.language)
                keyClick(Qt.Key_Escape)
                tryVerify(() => overlayChild("copy-save") === null || !overlayChild("copy-save").visible, 5000)

                EntryPoints.handler("showLocationEditor")(page(app), {compartmentId: compartmentId, position: 2}, () => {})
                tryVerify(() => overlayChild("location-save") !== null && overlayChild("location-save").visible, 5000)
                if (kind === "sheet")
                    tryCompare(findChild(page(app), "location-save-sheet"), "position", 1, 5000)
                save("album-location-editor-" + kind, data.language)
                keyClick(Qt.Key_Escape)
                tryVerify(() => overlayChild("location-save") === null || !overlayChild("location-save").visible, 5000)
                app.destroy()
                wait(0)
            }
            resize(1360, 880)
        }

        // The copy editor and the location editor as bottom sheets in a 600 × 820 window.
        function test_sheetPictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_sheetPictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no picture folder given")
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            AppLanguage.apply(data.language)
            resize(600, 820)
            sheetBackdrop.visible = true

            const draft = {currency: "EUR", purchasePrice: 24, rating: 4, mediaCondition: "nearMint",
                           sleeveCondition: "veryGoodPlus", seller: "Plattenladen", compartmentId: compartmentId,
                           position: 2}
            const copyEditor = createTemporaryObject(copyEditorComponent, host, {title: L10n.copyEdit, draft: draft})
            copyEditor.open()
            compare(copyEditor.mode, "sheet")
            tryVerify(() => overlayChild("copy-save") !== null && overlayChild("copy-save").visible, 5000)
            tryCompare(findChild(copyEditor, "copy-save-sheet"), "position", 1, 5000)
            save("album-copy-editor-sheet", data.language)
            keyClick(Qt.Key_Escape)
            tryVerify(() => overlayChild("copy-save") === null || !overlayChild("copy-save").visible, 5000)
            copyEditor.destroy()

            const locationEditor = createTemporaryObject(locationEditorComponent, host,
                                                         {title: L10n.copyLocation, compartmentId: compartmentId, position: 2})
            locationEditor.open()
            tryVerify(() => overlayChild("location-save") !== null && overlayChild("location-save").visible, 5000)
            tryCompare(findChild(locationEditor, "location-save-sheet"), "position", 1, 5000)
            save("album-location-editor-sheet", data.language)
            keyClick(Qt.Key_Escape)
            tryVerify(() => overlayChild("location-save") === null || !overlayChild("location-save").visible, 5000)
            locationEditor.destroy()

            sheetBackdrop.visible = false
            AppLanguage.apply("en")
            resize(1360, 880)
        }
    }
}
