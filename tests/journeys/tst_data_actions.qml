import QtQuick
import QtTest
import Quorvale

// The data actions of the settings as a user meets them: a record with its cover made by hand, a
// full backup saved through the save dialog, both exports, then a second, empty home into which
// that backup is restored through the open dialog; and a collection exported from Discogs read
// with the CSV import.
Journeys {
    name: "DataActions"

    function openData(tile) {
        click("sidebar-settings")
        item("settings-screen")
        reveal(tile)
        click(tile)
    }
    function quoted(text) {
        return "'" + text.replace(/'/g, "''") + "'"
    }
    function imageFile(hash) {
        return journey.dataFolder() + "/images/blobs/" + hash.substring(0, 2) + "/" + hash + ".jpg"
    }
    // What the home holds of the record: its texts, its edition and its copy, in one line.
    function recordOf(editionId) {
        return one("SELECT r.title || '|' || r.artist_display || '|' || ifnull(r.original_year, '') || '|' || e.id "
                   + "|| '|' || c.id FROM editions e JOIN releases r ON r.id = e.release_id "
                   + "JOIN copies c ON c.edition_id = e.id AND c.deleted = 0 WHERE e.id = " + quoted(editionId))
    }
    function imagesOf(editionId) {
        return sql("SELECT hash FROM images WHERE owner_id = " + quoted(editionId) + " AND deleted = 0 ORDER BY hash")
    }

    function test_backupRestoresIntoAnEmptyHomeAndTheExportsHoldTheRecord() {
        const photo = journey.folder("photos") + "/harbour front.jpg"
        verify(journey.writePhoto(photo, "#7a3b2e", "SALT ROAD"))
        let app = startInFreshHome()

        // A record made by hand, its cover chosen in the open dialog.
        click("sidebar-add")
        item("form-screen")
        type("form-artist", "Harbour Lights")
        type("form-title", "Salt Road")
        type("form-original-year", "1979")
        reveal("form-add-photo")
        click("form-add-photo")
        chooseFile(photo)
        item("form-photo-0", 10000)
        click("form-save")
        tryVerify(() => app.router.location.startsWith("/collection/album/"), 10000)
        const editionId = app.router.location.substring("/collection/album/".length)
        const record = recordOf(editionId)
        verify(record.startsWith("Salt Road|Harbour Lights|1979|"), record)
        const images = imagesOf(editionId)
        compare(images.length, 1)
        verify(journey.exists(imageFile(images[0])), imageFile(images[0]))

        // The full backup, saved where the dialog suggests: the documents folder.
        openData("backup-create")
        acceptSave()
        expectMessage(L10n.msg.settingsBackupSaved(1))
        const backups = journey.files(journey.documents).filter(name => /^quorvale-backup-\d{4}-\d\d-\d\dT\d\d-\d\d\.zip$/.test(name))
        compare(backups.length, 1, journey.files(journey.documents).join(", "))
        const backup = journey.documents + "/" + backups[0]
        verify(journey.fileSize(backup) > 0)

        // Both exports of the collection through the save dialog.
        const exports = [
            { tile: "export-json", name: "quorvale.json" },
            { tile: "export-csv", name: "quorvale.csv" },
        ]
        for (const e of exports) {
            openData(e.tile)
            acceptSave()
            expectMessage(L10n.msg.settingsExported(e.name))
            const text = journey.readText(journey.documents + "/" + e.name)
            for (const part of ["Salt Road", "Harbour Lights", "1979"])
                verify(text.indexOf(part) >= 0, e.name + " holds " + part + ": " + text.substring(0, 400))
        }
        const json = JSON.parse(journey.readText(journey.documents + "/quorvale.json"))
        verify(JSON.stringify(json).indexOf(editionId) >= 0, "the JSON export names the edition")

        // A second start in an empty home, then the backup chosen in the open dialog and confirmed.
        app = startInFreshHome()
        compare(one("SELECT count(*) FROM copies"), "0")
        verify(!journey.exists(imageFile(images[0])))
        openData("backup-restore")
        chooseFile(backup)
        click("confirm-ok")
        tryVerify(() => snackText().startsWith("Restored (as of "), 20000, "the restore's message (shown: \"" + snackText() + "\")")

        // The same record, its copy and its cover are back, in the database and on disk.
        compare(recordOf(editionId), record)
        compare(imagesOf(editionId), images)
        verify(journey.exists(imageFile(images[0])), imageFile(images[0]))
        compare(one("SELECT count(*) FROM copies WHERE deleted = 0"), "1")
        click("sidebar-collection")
        item("tile-" + editionId, 10000)
        mouseClick(item("tile-" + editionId))
        tryCompare(app.router, "location", "/collection/album/" + editionId, 10000)
    }

    function test_aDiscogsCollectionExportIsImportedThroughTheOpenDialog() {
        // The columns and cell forms of a Discogs collection export: numbered namesakes, graded
        // conditions with their codes, the release id and the folder.
        const csv = journey.folder("downloads") + "/harbourlights-collection-20261201-1012.csv"
        verify(journey.writeText(csv,
            "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date Added,"
            + "Collection Media Condition,Collection Sleeve Condition,Collection Notes\n"
            + "HL 001,Harbour Lights (2),Night Ferry,Tidewater,\"2xLP, Album\",4,1975,1000101,Uncategorized,"
            + "2024-05-01 10:00:00,Very Good Plus (VG+),Very Good (VG),Gatefold\n"
            + "TW-77,Low Tide Orchestra,Low Water,Tidewater,\"CD, Album\",,1991,1000102,Uncategorized,"
            + "2024-05-02 11:30:00,Near Mint (NM or M-),Mint (M),\n"))
        const app = startInFreshHome()

        openData("import-csv")
        chooseFile(csv)
        const report = item("import-report", 20000)
        compare(report.text, "2 imported, 0 skipped, 0 errors")
        click("import-report-ok")
        tryVerify(() => findVisible(root(), "import-report") === null, 5000, "the report closes")

        compare(sql("SELECT r.title || '|' || r.artist_display || '|' || e.media_type || '|' || e.disc_count || '|' "
                    + "|| e.catalog_number || '|' || e.year || '|' || e.discogs_release_id || '|' "
                    + "|| c.media_condition || '|' || c.sleeve_condition || '|' || c.rating "
                    + "FROM copies c JOIN editions e ON e.id = c.edition_id JOIN releases r ON r.id = e.release_id "
                    + "WHERE c.deleted = 0 AND c.rating IS NOT NULL"),
                ["Night Ferry|Harbour Lights|vinyl|2|HL 001|1975|1000101|veryGoodPlus|veryGood|4"])
        compare(sql("SELECT r.title || '|' || r.artist_display || '|' || e.media_type || '|' || c.media_condition "
                    + "|| '|' || c.sleeve_condition FROM copies c JOIN editions e ON e.id = c.edition_id "
                    + "JOIN releases r ON r.id = e.release_id WHERE c.deleted = 0 AND c.rating IS NULL"),
                ["Low Water|Low Tide Orchestra|cd|nearMint|mint"])

        // Both are in the collection's grid.
        click("sidebar-collection")
        for (const id of sql("SELECT id FROM editions WHERE deleted = 0"))
            item("tile-" + id, 10000)
    }
}
