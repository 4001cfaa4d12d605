import QtQuick
import QtTest
import Quorvale

// A new user's first day: the introduction and the tour, a record added by hand with a photo
// chosen in the file dialog, found again in the collection and the search, put on a new shelf by
// dragging it onto a compartment, and its place shown on the album page.
Journeys {
    name: "FirstDay"

    function test_firstDay() {
        const photo = journey.folder("photos") + "/front cover.jpg"
        verify(journey.writePhoto(photo, "#2a5d8f", "NIGHT FERRY"))
        const app = openWindow()

        // The introduction, page by page, ends in the tour.
        item("intro-screen", 10000)
        for (let page = 0; page < 4; ++page)
            click("intro-next")
        click("intro-tour")
        item("tour-card", 5000)
        for (let step = 0; step < 20 && findVisible(root(), "tour-done") === null; ++step) {
            click("tour-next")
            wait(50)
        }
        click("tour-done")
        tryVerify(() => findVisible(root(), "tour-card") === null, 5000)

        // Add manually: the form typed in, the photo chosen in the real dialog.
        click("sidebar-collection")
        click("collection-add")
        item("form-screen")
        type("form-artist", "Harbour Lights")
        type("form-title", "Night Ferry")
        type("form-original-year", "1975")
        type("form-discs", "2")
        type("form-tracks", "1-1 Opening 3:10\n1-2 Harbour 4:02\n2-1 Night Ferry 5:00\n2-2 Coda 2:30")
        click("form-add-photo")
        chooseFile(photo)
        item("form-photo-0", 10000)
        click("form-save")
        tryVerify(() => app.router.location.startsWith("/collection/album/"), 10000)
        const editionId = app.router.location.substring("/collection/album/".length)

        compare(one("SELECT r.title || '|' || r.artist_display || '|' || r.original_year FROM editions e "
                    + "JOIN releases r ON r.id = e.release_id WHERE e.id = '" + editionId + "'"),
                "Night Ferry|Harbour Lights|1975")
        compare(sql("SELECT position FROM tracks WHERE edition_id = '" + editionId + "' AND deleted = 0 ORDER BY sort_index"),
                ["1-1", "1-2", "2-1", "2-2"])
        const hash = one("SELECT hash FROM images WHERE owner_id = '" + editionId + "' AND deleted = 0")
        verify(hash.length === 64, hash)
        const copyId = one("SELECT id FROM copies WHERE edition_id = '" + editionId + "' AND deleted = 0")
        verify(copyId !== "")

        // In the collection's grid, and found by the search.
        click("sidebar-collection")
        item("tile-" + editionId, 10000)
        // The Find key leads to the collection's search field; the record is found by what is typed.
        keySequence("ctrl+f")
        tryVerify(() => item("collection-search").activeFocus, 5000, "the search field has the focus")
        typeKeys("harbour")
        tryCompare(item("collection-search"), "text", "harbour")
        item("tile-" + editionId, 10000)
        click("collection-search-clear")

        // A shelf with two compartments; the record dragged onto the first.
        click("sidebar-shelves")
        click("shelf-add")
        item("shelf-dialog")
        type("shelf-name", "Living room")
        type("shelf-count", "2")
        click("shelf-save")
        tryVerify(() => findVisible(root(), "shelf-dialog") === null, 5000)
        const compartments = sql("SELECT c.id FROM compartments c JOIN shelves s ON s.id = c.shelf_id "
                                 + "WHERE s.name = 'Living room' AND c.deleted = 0 ORDER BY c.sort_order")
        compare(compartments.length, 2)
        // The new shelf opens at once.
        tryVerify(() => app.router.location.startsWith("/shelves/"), 5000)
        const copy = item("copy-" + copyId, 10000)
        drag(copy, item("compartment-" + compartments[0]))
        tryVerify(() => one("SELECT compartment_id FROM copies WHERE id = '" + copyId + "'") === compartments[0], 5000)

        // The album page tells where the record stands.
        app.router.go("/collection/album/" + editionId)
        const place = item("copy-location", 10000)
        tryVerify(() => place.label.indexOf("Living room") >= 0, 5000, place.label)
    }
}
