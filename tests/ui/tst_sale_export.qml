import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 1100
    height: 860

    Component {
        id: panelComponent
        SaleExportPanel {}
    }

    TestCase {
        name: "SaleExport"
        when: windowShown

        property var editions: []

        function init() {
            host.Window.window.width = 1100
            host.Window.window.height = 860
        }

        // A started application with the sample collection, prices in euros, nothing fetched yet.
        function freshCollection() {
            testFiles.useFreshDataFolder()
            FakeFiles.clear()
            FakeFiles.install(App)
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            App.settings.changeCurrency("EUR")
            testSeed.seed(App)
            tryCompare(testSeed, "done", true, 20000)
            editions = testSeed.editionIds
            const bar = snack()
            if (bar)
                bar.visible = false
        }
        function openPanel(ids) {
            const panel = createTemporaryObject(panelComponent, host, {editionIds: ids})
            panel.open()
            tryCompare(panel.model, "loaded", true, 10000)
            tryVerify(() => findChild(panel.Window.contentItem, "sale-title") !== null)
            return panel
        }
        function control(key) {
            return findChild(host.Window.contentItem, key)
        }
        function snack() {
            const messages = findChild(host.Window.contentItem, "message-host")
            return messages ? findChild(messages, "snack-bar") : null
        }
        // Closes the panel and drops it, so the next one's controls are the only ones found.
        function closePanel(panel) {
            panel.close()
            tryCompare(panel, "mode", "")
            panel.destroy()
            wait(50)
        }
        function typeInto(key, text) {
            const field = control(key)
            field.text = text
            field.textEdited()
        }
        function choose(basis) {
            const combo = findChild(host.Window.contentItem, "sale-basis-" + currentBasisOf())
            combo.activated(["market", "purchase", "none"].indexOf(basis))
        }
        function currentBasisOf() {
            for (const name of ["market", "purchase", "none"]) {
                if (control("sale-basis-" + name))
                    return name
            }
            return ""
        }
        function total(amount, panel) {
            return L10n.msg.saleTotal(Formats.price(amount, panel.model.currency))
        }
        function save(name) {
            if (TestEnvironment.screenshotDir === "")
                return
            waitForRendering(host)
            wait(300)
            grabImage(host).save(TestEnvironment.screenshotDir + "/" + name)
        }

        function test_withoutAnyPriceTheBasisIsNoneAndHidesAdjustmentRoundingAndTotal() {
            freshCollection()
            testSql.run("UPDATE copies SET purchase_price = NULL")
            const panel = openPanel(editions.slice(0, 3))
            compare(panel.model.itemCount, 3)
            compare(currentBasisOf(), "none")
            for (const key of ["sale-adjust-0", "sale-adjust--30", "sale-round", "sale-summary"])
                verify(!control(key) || !control(key).visible, key)
            choose("purchase")
            compare(currentBasisOf(), "purchase")
            for (const key of ["sale-adjust-0", "sale-adjust--30", "sale-round", "sale-summary"])
                tryVerify(() => control(key) && control(key).visible, 1000, key)
            // Nothing has a price: the summary says so.
            compare(control("sale-summary").text, total(0, panel) + " · " + L10n.msg.saleWithoutPrice(3))
            closePanel(panel)
        }

        function test_theTotalFollowsTheChipsAndTheRounding() {
            freshCollection()
            // Purchase prices 12 and 19; the stored market prices are long out of date.
            const panel = openPanel([editions[1], editions[2]])
            compare(currentBasisOf(), "purchase")
            compare(control("sale-adjust-0").selected, true)
            compare(control("sale-summary").text, total(31, panel))
            mouseClick(control("sale-adjust-20"))
            compare(panel.model.pricing.adjustment, 20)
            compare(control("sale-adjust-20").selected, true)
            compare(control("sale-adjust-0").selected, false)
            compare(control("sale-summary").text, total(14.5 + 23, panel))
            // Choosing the selected chip again keeps it.
            mouseClick(control("sale-adjust-20"))
            compare(control("sale-adjust-20").selected, true)
            mouseClick(control("sale-round"))
            compare(panel.model.pricing.roundToHalf, false)
            compare(control("sale-summary").text, total(14.4 + 22.8, panel))
            mouseClick(control("sale-adjust--30"))
            compare(control("sale-summary").text, total(8.4 + 13.3, panel))
            compare(control("sale-adjust--30").text, L10n.msg.saleAdjustmentPercent("\u221230"))
            compare(control("sale-adjust-10").text, L10n.msg.saleAdjustmentPercent("+10"))
            compare(control("sale-adjust-0").text, L10n.msg.saleAdjustmentPercent("\u00b10"))
            closePanel(panel)
        }

        function test_aMarketFetchSwitchesToTheMarketUnlessABasisWasChosen_data() {
            return [ { tag: "not chosen", choose: false, expected: "market" },
                     { tag: "chosen", choose: true, expected: "purchase" } ]
        }
        function test_aMarketFetchSwitchesToTheMarketUnlessABasisWasChosen(data) {
            freshCollection()
            MarketFixture.install(App)
            MarketFixture.clear()
            const panel = openPanel([editions[1], editions[2]])
            compare(currentBasisOf(), "purchase")
            if (data.choose)
                choose("purchase")
            const fetch = control("sale-refresh-market")
            verify(fetch.visible)
            compare(fetch.text, L10n.msg.saleFetchMarket(2))
            mouseClick(fetch)
            tryCompare(MarketFixture, "requests", 2, 10000)
            tryCompare(panel.model.market, "fetching", false, 10000)
            compare(panel.model.market.missing, 0)
            compare(currentBasisOf(), data.expected)
            // The stub's lowest offer of 21 is the market value of both.
            if (data.expected === "market")
                compare(control("sale-summary").text, total(42, panel))
            closePanel(panel)
        }

        function test_theContactTypedBeforeACancelledSaveIsThereNextTime() {
            freshCollection()
            let panel = openPanel([editions[0]])
            compare(control("sale-contact").text, "")
            typeInto("sale-contact", "ann@example.org")
            compare(panel.model.contact, "ann@example.org")
            FakeFiles.answer = ""
            mouseClick(control("sale-csv"))
            tryCompare(FakeFiles.requests, "length", 1)
            compare(FakeFiles.requests[0].name, "sale-list.csv")
            tryCompare(panel.model.output, "busy", false)
            // A cancelled save keeps the panel open.
            compare(panel.mode, "dialog")
            closePanel(panel)
            compare(testSql.text("SELECT value FROM app_settings WHERE key = 'sale.contact'"), "ann@example.org")

            panel = openPanel([editions[0]])
            tryCompare(control("sale-contact"), "text", "ann@example.org")
            // A saved PDF names its file by the heading, tells where it went and closes the panel.
            typeInto("sale-title", "Börse!")
            FakeFiles.answer = testFiles.scratchPath("chosen.pdf")
            // The reopened panel may still be moving in: its button's own signal cannot miss it, and
            // the PDF is given the time a loaded machine needs to make it.
            const pdf = control("sale-pdf")
            tryVerify(() => pdf.enabled && pdf.visible)
            pdf.clicked()
            tryCompare(FakeFiles.requests, "length", 2, 60000)
            compare(FakeFiles.requests[1].name, "boerse.pdf")
            verify(FakeFiles.requests[1].bytes > 1000)
            tryCompare(panel, "mode", "", 5000)
            tryCompare(snack(), "visible", true)
            compare(findChild(snack(), "snack-bar-text").text, L10n.msg.saleExported("PDF", testFiles.scratchPath("chosen.pdf")))
        }

        // The panel may be handed other records while an export waits for its contact to be stored:
        // the export still writes the records it started with.
        function test_anExportKeepsItsRecordsWhenThePanelIsGivenOthers() {
            freshCollection()
            FakeFiles.answer = ""
            const panel = openPanel([editions[0]])
            tryVerify(() => control("sale-csv").enabled)
            mouseClick(control("sale-csv"))
            tryCompare(FakeFiles.requests, "length", 1)
            const alone = FakeFiles.requests[0].bytes
            tryCompare(panel.model.output, "busy", false)

            mouseClick(control("sale-csv"))
            panel.editionIds = [editions[1], editions[2]]
            tryCompare(FakeFiles.requests, "length", 2)
            compare(FakeFiles.requests[1].bytes, alone)
            tryCompare(panel.model, "loaded", true, 10000)
        }

        function test_belowSevenHundredPixelsThePanelIsASheet() {
            freshCollection()
            host.Window.window.width = 699
            let panel = openPanel([editions[0]])
            compare(panel.mode, "sheet")
            tryCompare(control("sale-sheet"), "position", 1)
            verify(!control("sale-dialog").visible)
            closePanel(panel)
            host.Window.window.width = 700
            panel = openPanel([editions[0]])
            compare(panel.mode, "dialog")
            tryCompare(control("sale-dialog"), "opened", true)
            verify(control("sale-dialog").width <= 560)
            verify(control("sale-dialog").height <= 720)
            closePanel(panel)
        }

        // Pictures of the dialog and the sheet in three languages.
        function test_panelInEachLanguage_data() {
            return [ { tag: "en" }, { tag: "de" }, { tag: "ja" } ]
        }
        function test_panelInEachLanguage(data) {
            freshCollection()
            AppLanguage.apply(data.tag)
            const panel = openPanel(editions.slice(0, 8))
            typeInto("sale-contact", "anna@example.org")
            save("sale-dialog-" + data.tag + ".png")
            closePanel(panel)
            host.Window.window.width = 600
            host.Window.window.height = 820
            const sheet = openPanel(editions.slice(0, 8))
            tryCompare(control("sale-sheet"), "position", 1)
            save("sale-sheet-" + data.tag + ".png")
            closePanel(sheet)
            AppLanguage.apply("en")
        }
    }
}
