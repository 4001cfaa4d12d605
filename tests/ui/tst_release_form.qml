import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The release form on a started application: the medium and format reactions, adding an entry
// with a pasted tracklist, its copy and picked photos, the edit mode's copies and the deletion of
// an entry, and the messages of a failed validation.
Item {
    id: root
    width: 1200
    height: 900

    Router { id: router }

    Component {
        id: formComponent
        ReleaseFormScreen { anchors.fill: parent }
    }

    TestCase {
        name: "ReleaseForm"
        when: windowShown

        property var screen: null

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            FakeFiles.install(App)
            restart()
            row("releases", {id: "r1", title: "Night Ferry", artist_display: "Harbour Lights", original_year: 1969})
            row("editions", {id: "e1", release_id: "r1", media_type: "vinyl", format: "lp", year: 1975, label: "Harvest"})
            row("copies", {id: "c1", edition_id: "e1", sleeve_condition: "VG"})
            row("tracks", {id: "t1", edition_id: "e1", sort_index: 0, position: "A1", title: "Intro", artist: "Guest", duration_sec: 60})
            row("tracks", {id: "t2", edition_id: "e1", sort_index: 1, position: "A2", title: "Harbour", artist: "Band"})
            row("releases", {id: "r2", title: "Two Copies", artist_display: "Pair"})
            row("editions", {id: "e2", release_id: "r2", media_type: "cd", format: "cd"})
            row("copies", {id: "c2", edition_id: "e2", media_condition: "NM"})
            row("copies", {id: "c3", edition_id: "e2"})
            restart()
        }
        function cleanup() {
            if (screen)
                screen.destroy()
            screen = null
            FakeFiles.clear()
            router.reset("/collection")
            AppLanguage.apply("en")
        }

        function open(args) {
            screen = createTemporaryObject(formComponent, root, {routeArgs: args, router: router})
            verify(screen)
            tryCompare(screen.model, "state", "ready", 5000)
            return screen
        }
        function find(name) {
            const found = findChild(screen, name)
            verify(found, name)
            return found
        }
        // Types into a field as the user would (its binding stays): the text changes and the edit is
        // announced.
        function enter(name, text) {
            const field = find(name)
            field.remove(0, field.length)
            field.insert(0, text)
            if (field.textEdited)
                field.textEdited()
        }
        function snackText() {
            const messages = findChild(root.Window.contentItem, "message-host")
            const bar = messages ? findChild(messages, "snack-bar") : null
            return bar && bar.visible ? findChild(bar, "snack-bar-text").text : ""
        }
        function confirmDialog() {
            return findChild(root.Window.contentItem, "confirm-dialog")
        }
        function sql(query) {
            return testSql.text(query)
        }

        function test_aFormatOverwritesDiscsAndAMediumSwitchLeavesIt() {
            open({})
            const vm = screen.model
            compare(vm.medium, "vinyl")
            compare(vm.format, "lp")
            compare(find("form-discs").text, "1")
            enter("form-discs", "3")
            compare(vm.fields.discs, "3")

            mouseClick(find("form-media-cd"))
            compare(vm.medium, "cd")
            compare(vm.format, "cd")
            compare(find("form-discs").text, "3")

            const combo = find("form-format")
            const doubleCd = combo.indexOfValue("doubleCd")
            verify(doubleCd > 0)
            combo.currentIndex = doubleCd
            combo.activated(doubleCd)
            compare(vm.format, "doubleCd")
            compare(find("form-discs").text, "2")

            mouseClick(find("form-media-vinyl"))
            compare(vm.format, "lp")
            compare(find("form-discs").text, "2")
        }

        function test_addingWithAPastedTracklistStoresTracksAndCopyAndOpensTheAlbum() {
            router.push("/add")
            compare(router.modalOpen, true)
            open({extra: null})
            enter("form-artist", "Pasted Artist")
            enter("form-title", "  Pasted  ")
            enter("form-tracks", "1 One 3:00\n2 TWO\n1 Three")
            enter("copy-seller", "Market stall")
            mouseClick(find("form-save"))
            tryVerify(() => router.location.startsWith("/collection/album/"), 5000)
            compare(router.modalOpen, false)

            const editionId = router.location.substring("/collection/album/".length)
            compare(sql("SELECT r.title FROM editions e JOIN releases r ON r.id = e.release_id WHERE e.id = '" + editionId + "'"), "Pasted")
            compare(sql("SELECT group_concat(position || ' ' || title || ' ' || ifnull(duration_sec, '-'), '|') FROM "
                        + "(SELECT * FROM tracks WHERE edition_id = '" + editionId + "' ORDER BY sort_index)"),
                    "A1 One 180|A2 TWO -|B1 Three -")
            compare(sql("SELECT count(*) || ' ' || max(seller) FROM copies WHERE edition_id = '" + editionId + "'"), "1 Market stall")
        }

        function photoKinds() {
            const images = screen.model.images
            const kinds = []
            for (let row = 0; row < images.count; ++row)
                kinds.push(images.get(row).kind)
            return kinds
        }

        function test_threePickedPhotosBecomeFrontBackOther() {
            const paths = []
            for (const color of ["red", "green", "blue"]) {
                const path = testFiles.scratchPath("photo-" + color + ".png")
                verify(testFiles.writeImage(path, 60, 60, color))
                paths.push(path)
            }
            FakeFiles.images = paths
            open({})
            mouseClick(find("form-add-photo"))
            tryCompare(screen.model.images, "count", 3, 5000)
            compare(photoKinds(), ["front", "back", "other"])
            tryVerify(() => findChild(screen, "form-photo-2") !== null)
            // The row places a new photo at its next polish; until then the photos lie on one
            // another and a click meets the last one's button.
            waitForItemPolished(find("form-photo-2").parent)
            mouseClick(find("form-photo-remove-1"))
            compare(photoKinds(), ["front", "other"])
        }

        // A picked file that is no picture is announced, in the interface language, and adds nothing.
        function test_aPickedFileThatIsNoPictureIsAnnounced_data() {
            return [{tag: "en", language: "en", text: "Couldn’t save image: The file isn’t an image that can be read."},
                    {tag: "de", language: "de", text: "Bild konnte nicht gespeichert werden: Die Datei ist kein lesbares Bild."}]
        }
        function test_aPickedFileThatIsNoPictureIsAnnounced(data) {
            AppLanguage.apply(data.language)
            const path = testFiles.scratchPath("not-a-picture.jpg")
            verify(testFiles.writeFile(path, "no picture"))
            FakeFiles.images = [path]
            open({})
            mouseClick(find("form-add-photo"))
            tryVerify(() => snackText() === data.text, 5000, "the message shown is " + snackText())
            compare(screen.model.images.count, 0)
        }

        // A title of any length is taken whole, stored whole, and its message does not hold up
        // the window or cover it: a text field cuts at 32,767 characters unless told otherwise.
        function test_aVeryLongTitleIsStoredWhole_data() {
            return [{tag: "words", title: "Long title ".repeat(4000) + "end"},
                    {tag: "one word", title: "x".repeat(40000)}]
        }
        function test_aVeryLongTitleIsStoredWhole(data) {
            router.push("/add")
            open({extra: null})
            enter("form-title", data.title)
            compare(find("form-title").text.length, data.title.length)
            compare(screen.model.fields.title.length, data.title.length)
            mouseClick(find("form-save"))
            tryVerify(() => router.location.startsWith("/collection/album/"), 5000)
            const editionId = router.location.substring("/collection/album/".length)
            compare(sql("SELECT length(r.title) FROM editions e JOIN releases r ON r.id = e.release_id WHERE e.id = '"
                        + editionId + "'"), String(data.title.length))
            const messages = findChild(root.Window.contentItem, "message-host")
            const bar = findChild(messages, "snack-bar")
            tryCompare(bar, "visible", true)
            verify(bar.height < root.height / 2, "the message is " + bar.height + " high")
        }

        function test_editModeLoadsTheEntryAndOneCopyHasNoDeleteButton() {
            open({id: "e1"})
            compare(find("form-heading").text, L10n.commonEdit)
            compare(find("form-title").text, "Night Ferry")
            compare(find("form-artist").text, "Harbour Lights")
            compare(find("form-tracks").text, "A1  Intro  1:00\nA2  Harbour")
            compare(find("form-add-photo").visible, false)
            tryVerify(() => findChild(screen, "form-copy-0") !== null)
            compare(find("form-copy-delete-0").visible, false)
            compare(findChild(screen, "form-copy-1"), null)

            screen.destroy()
            open({id: "e2"})
            tryVerify(() => findChild(screen, "form-copy-1") !== null)
            compare(find("form-copy-delete-0").visible, true)
            compare(find("form-copy-delete-1").visible, true)
        }

        function test_savingAnEditKeepsTheTrackArtistsOfUnchangedTracks() {
            router.go("/collection/album/e1")
            router.go("/collection/album/e1/edit")
            open({id: "e1"})
            enter("form-title", "Night Ferry (Remaster)")
            enter("form-tracks", "A1  Intro  1:00\nA2  Harbour Lights")
            const save = find("form-save")
            tryVerify(() => save.enabled && save.visible)
            // What this test holds is the saved tracks, not the click: the button's own signal
            // cannot miss a bar that is still settling on a loaded machine.
            save.clicked()
            tryCompare(router, "location", "/collection/album/e1", 10000)
            compare(sql("SELECT title FROM releases WHERE id = 'r1'"), "Night Ferry (Remaster)")
            compare(sql("SELECT group_concat(position || ' ' || title || ' ' || ifnull(artist, '-'), '|') FROM "
                        + "(SELECT * FROM tracks WHERE edition_id = 'e1' AND deleted = 0 ORDER BY sort_index)"),
                    "A1 Intro Guest|A2 Harbour Lights -")
        }

        function test_deletingTheEntryAsksWithTheCopyCount() {
            row("releases", {id: "r3", title: "Doomed", artist_display: "Gone"})
            row("editions", {id: "e3", release_id: "r3", media_type: "vinyl", format: "lp"})
            row("copies", {id: "c4", edition_id: "e3"})
            row("copies", {id: "c5", edition_id: "e3"})
            router.go("/collection/album/e3/edit")
            open({id: "e3"})
            find("form-delete").clicked()
            tryVerify(() => confirmDialog() !== null && confirmDialog().opened)
            compare(confirmDialog().title, L10n.releaseDeleteTitle)
            compare(confirmDialog().message, L10n.msg.releaseDeleteMessage("Doomed", 2))
            mouseClick(findChild(confirmDialog().footer, "confirm-ok"))
            tryCompare(router, "location", "/collection", 5000)
            compare(sql("SELECT deleted FROM editions WHERE id = 'e3'"), "1")
        }

        function test_aMissingEditionLeavesTheFormEmpty() {
            open({id: "no-such-edition"})
            compare(find("form-title").text, "")
            compare(screen.model.medium, "vinyl")
            compare(screen.model.format, "lp")
            compare(find("form-discs").text, "1")
        }

        // Saving from the end of the form: the form scrolls back to the faulty field, which gets
        // the keyboard, so the message under it is seen.
        function test_aRefusedSaveShowsItsFirstFaultyField() {
            open({})
            enter("form-title", "Night Ferry")
            enter("form-pressing-year", "19x5")
            const list = find("form-list")
            const field = find("form-pressing-year")
            const shown = item => {
                const box = item.mapToItem(list, 0, 0)
                return box.y >= 0 && box.y + item.height <= list.height
            }
            list.contentY = list.contentHeight - list.height
            waitForRendering(screen)
            verify(!shown(field), "the field is in view before saving; the form is too short to show anything")
            mouseClick(find("form-save"))
            const error = find("form-pressing-year-error")
            tryCompare(error, "visible", true)
            tryCompare(field, "activeFocus", true)
            tryVerify(() => shown(field) && shown(error), 2000, "the field and its message are out of view")
        }

        function test_aBadYearOrABlankTitleSavesNothing() {
            const before = sql("SELECT count(*) FROM releases")
            open({})
            compare(screen.model.onSaveKey(), true) // answered, but the blank title stops it
            enter("form-original-year", "19a5")
            enter("form-pressing-year", " 1975 ")
            mouseClick(find("form-save"))
            tryCompare(find("form-title-error"), "text", L10n.releaseTitleRequired)
            compare(find("form-original-year-error").text, L10n.releaseInvalidYear)
            compare(find("form-original-year-error").visible, true)
            compare(find("form-pressing-year-error").visible, false)
            wait(200)
            compare(sql("SELECT count(*) FROM releases"), before)
            compare(screen.model.canSave, true)
        }
    }
}
