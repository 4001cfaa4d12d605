import QtQuick
import QtTest
import Quorvale

// The two PDFs a user saves: the sale list of copies chosen in the collection's selection mode,
// and the manual from the help.
Journeys {
    name: "SaleAndManual"

    // A record added by hand; gives its edition's id.
    function addRecord(app, artist, title, year) {
        // The form of the record before leaves first, or its fields would take the typing.
        tryVerify(() => findVisible(root(), "form-screen") === null, 5000, "the last form has closed")
        click("sidebar-add")
        item("form-screen")
        type("form-artist", artist)
        type("form-title", title)
        type("form-original-year", year)
        click("form-save")
        tryVerify(() => app.router.location.startsWith("/collection/album/"), 10000, "the album page of " + title)
        return app.router.location.substring("/collection/album/".length)
    }
    // A popup, or its fading dim, takes the clicks meant for the window.
    function popupShown() {
        const layers = root().children
        for (let i = 0; i < layers.length; ++i) {
            if (!String(layers[i]).startsWith("QQuickOverlay"))
                continue
            for (let j = 0; j < layers[i].children.length; ++j) {
                if (layers[i].children[j].visible)
                    return true
            }
        }
        return false
    }
    function pagesOf(info) {
        const match = /^Pages:\s+(\d+)$/m.exec(info)
        return match ? Number(match[1]) : 0
    }

    function test_theSaleListOfChosenCopiesAndTheManualAreSavedAsPdf() {
        const app = startInFreshHome()
        const chosen = [addRecord(app, "Harbour Lights", "Night Ferry", "1975"),
                        addRecord(app, "Low Tide Orchestra", "Low Water", "1991")]
        const other = addRecord(app, "Gull Choir", "Slack Tide", "1983")

        // Two of the three chosen in the collection's selection mode, then the sale list.
        click("sidebar-collection")
        for (const id of chosen.concat([other]))
            item("tile-" + id, 10000)
        click("collection-select")
        for (const id of chosen)
            click("tile-" + id)
        compare(item("selection-count").text, L10n.msg.collectionSelectedCount(2))
        click("selection-sell")
        type("sale-title", "Harbour sale")
        type("sale-contact", "harbour@example.org")

        // The PDF saved where the dialog suggests, under the list's title.
        click("sale-pdf")
        acceptSave(20000)
        const salePdf = journey.documents + "/harbour-sale.pdf"
        expectMessage(L10n.msg.saleExported("PDF", salePdf))
        const saleInfo = journey.pdfInfo(salePdf)
        verify(pagesOf(saleInfo) >= 1, saleInfo)
        const saleText = journey.pdfText(salePdf)
        for (const part of ["Harbour sale", "harbour@example.org", "Night Ferry", "Low Water"])
            verify(saleText.indexOf(part) >= 0, part + " in: " + saleText)
        verify(saleText.indexOf("Slack Tide") < 0, saleText)
        // The contact is kept for the next list.
        compare(one("SELECT value FROM app_settings WHERE key = 'sale.contact'"), "harbour@example.org")

        // The list closes once saved. Help, then its manual as PDF, saved the same way.
        tryVerify(() => findVisible(root(), "sale-dialog") === null && !popupShown(), 5000, "the sale list closes")
        click("sidebar-settings")
        reveal("settings-help")
        click("settings-help")
        item("help-screen", 10000)
        click("help-manual")
        acceptSave(60000)
        let manuals = []
        tryVerify(() => (manuals = journey.files(journey.documents).filter(name => name.endsWith(".pdf") && name !== "harbour-sale.pdf")).length === 1,
                  20000, "the manual in the documents: " + journey.files(journey.documents).join(", "))
        const manual = journey.documents + "/" + manuals[0]
        expectMessage(L10n.msg.helpManualSaved(manual))
        const manualInfo = journey.pdfInfo(manual)
        verify(pagesOf(manualInfo) >= 1, manualInfo)
        verify(journey.pdfText(manual).indexOf(L10n.settingsHelpGuide) >= 0, "the manual's title page")
    }
}
