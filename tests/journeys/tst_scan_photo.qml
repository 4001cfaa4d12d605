import QtQuick
import QtTest
import Quorvale

// Records identified from photos of their covers: one photo dropped on the scan page as a file
// manager drops it, another chosen in the file dialog; each is read for its barcode, answered by
// the catalogue, adopted, and then stands in the collection with the photo as its cover.
Journeys {
    name: "ScanPhoto"

    readonly property string searchPath: "/ws/2/release"

    // The catalogue's search answers with the one release whose barcode was read; its page
    // gives the release in full, with two tracks on one side.
    function answer(release) {
        const credit = [{name: release.artist, joinphrase: "",
                         artist: {id: release.artistId, name: release.artist, "sort-name": release.artist}}]
        const common = {
            id: release.id, title: release.title, status: "Official", date: release.year + "-04",
            country: "DE", barcode: release.code, "artist-credit": credit,
            "label-info": [{"catalog-number": release.catno, label: {id: release.labelId, name: release.label}}],
            "release-group": {id: release.groupId, "primary-type": "Album", "first-release-date": release.year + "-04"}
        }
        testCatalog.script("GET", searchPath, 200, JSON.stringify({
            created: "2026-01-01T10:00:00.000Z", count: 1, offset: 0,
            releases: [Object.assign({score: 100, "track-count": 2,
                                      media: [{format: "12\" Vinyl", "track-count": 2}]}, common)]
        }))
        testCatalog.script("GET", searchPath + "/" + release.id, 200, JSON.stringify(Object.assign({
            media: [{position: 1, format: "12\" Vinyl", "track-count": 2, tracks: [
                {id: release.id.substring(0, 8) + "-t1", number: "A", position: 1, title: "Low Tide", length: 201000,
                 recording: {id: release.id.substring(0, 8) + "-r1"}},
                {id: release.id.substring(0, 8) + "-t2", number: "B", position: 2, title: "Lighthouse", length: 245000,
                 recording: {id: release.id.substring(0, 8) + "-r2"}}
            ]}]
        }, common)))
    }

    function textsBelow(parent) {
        let texts = typeof parent.text === "string" ? [parent.text] : []
        const children = parent.children || []
        for (let i = 0; i < children.length; ++i)
            texts = texts.concat(textsBelow(children[i]))
        return texts
    }

    // The scan runs from the photo to the result page; its one candidate is picked and adopted.
    // Gives the new edition's id once its album page shows it.
    function adoptTheCandidate(app, release) {
        // Reading the photo (text and barcode) comes first, then the catalogue's search.
        item("result-screen", 120000)
        gone("result-searching", 30000)
        const candidate = item("candidate-0", 30000)
        tryVerify(() => textsBelow(candidate).some(text => text.indexOf(release.title) >= 0), 5000,
                  "the catalogue's release is offered")
        click("candidate-0")
        item("adopt-screen", 15000)
        item("adopt-media", 15000)
        click("adopt-save")
        tryVerify(() => app.router.location.startsWith("/collection/album/"), 60000, "the record is saved")
        // Looked up anew: the album page shown before may still be sliding out.
        tryVerify(() => { const shown = findVisible(root(), "album-title"); return shown !== null && shown.text === release.title },
                  10000, "the album page shows " + release.title)
        return app.router.location.substring("/collection/album/".length)
    }

    // What the collection holds for the adopted release: its copy, and a front cover whose file
    // lies in the image store.
    function checkAdopted(editionId, release) {
        compare(one("SELECT r.title || '|' || r.artist_display FROM editions e JOIN releases r ON r.id = e.release_id "
                    + "WHERE e.id = '" + editionId + "'"), release.title + "|" + release.artist)
        compare(one("SELECT mb_release_id FROM editions WHERE id = '" + editionId + "'"), release.id)
        compare(one("SELECT count(*) FROM copies WHERE edition_id = '" + editionId + "' AND deleted = 0"), "1")
        const hash = one("SELECT hash FROM images WHERE owner_type = 'edition' AND owner_id = '" + editionId
                         + "' AND kind = 'front' AND deleted = 0")
        verify(hash !== "", "the edition has a front cover")
        verify(journey.exists(journey.dataFolder() + "/images/blobs/" + hash.substring(0, 2) + "/" + hash + ".jpg"),
               "the cover's file is stored")
        // The catalogue was asked for the code read off the photo.
        verify(testCatalog.queries("GET", searchPath).some(q => q.indexOf(release.code) >= 0),
               testCatalog.queries("GET", searchPath).join(" / "))
    }

    function test_dropAndChooseCoverPhotos() {
        const first = {id: "3f1e2d4c-5b6a-4789-8abc-0d1e2f3a4b5c", title: "Midnight Harbour", artist: "Lantern Orchestra",
                       artistId: "7a000000-0000-4000-8000-000000000001", year: 1979, code: "4006381333931",
                       catno: "HR 2201", label: "Harbour Records", labelId: "5f000000-0000-4000-8000-000000000001",
                       groupId: "9e000000-0000-4000-8000-000000000001"}
        const second = {id: "8c7b6a5d-4e3f-4a2b-9c1d-0e9f8a7b6c5d", title: "Salt Roads", artist: "Lantern Orchestra",
                        artistId: "7a000000-0000-4000-8000-000000000001", year: 1981, code: "5012345678900",
                        catno: "HR 2304", label: "Harbour Records", labelId: "5f000000-0000-4000-8000-000000000001",
                        groupId: "9e000000-0000-4000-8000-000000000002"}
        const photos = journey.folder("photos")
        verify(journey.writeBarcodeCover(photos + "/harbour.jpg", "#ece4d2", "MIDNIGHT HARBOUR", first.code))
        verify(journey.writeBarcodeCover(photos + "/salt roads.jpg", "#d8e6ea", "SALT ROADS", second.code))

        testCatalog.useMemorySecrets(App)
        const app = startInFreshHome()
        testCatalog.attach()

        // The photo dropped from a file manager onto the scan page.
        answer(first)
        click("sidebar-scan")
        const zone = item("capture-dropzone", 10000)
        settle(zone)
        const at = zone.mapToItem(null, zone.width / 2, zone.height / 2)
        verify(journey.dropFiles(window, at.x, at.y, [photos + "/harbour.jpg"]), "the page takes the drop")
        const firstEdition = adoptTheCandidate(app, first)
        checkAdopted(firstEdition, first)

        // The next one chosen through the file dialog.
        answer(second)
        click("sidebar-scan")
        click("capture-dropzone")
        chooseFile(photos + "/salt roads.jpg")
        const secondEdition = adoptTheCandidate(app, second)
        verify(secondEdition !== firstEdition)
        checkAdopted(secondEdition, second)

        // Both stand in the collection's grid.
        click("sidebar-collection")
        item("tile-" + firstEdition, 10000)
        item("tile-" + secondEdition, 10000)
        compare(one("SELECT count(*) FROM copies WHERE deleted = 0"), "2")
    }
}
