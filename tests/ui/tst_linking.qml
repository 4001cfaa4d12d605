import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Linking an edition from its album page with scripted identification: the enrichment card's
// variants and rules, its choice sheet, its dismissal across a restart, applying, and the relink
// sheet with its confirmation; the releases come from a local catalogue stub.
Item {
    id: root
    width: 1200
    height: 800

    Component {
        id: screenComponent
        AlbumDetailScreen { anchors.fill: parent }
    }

    SignalSpy { id: messages; signalName: "message" }

    TestCase {
        name: "Linking"
        when: windowShown

        property var screen: null

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function edition(id, artist, extra) {
            row("releases", {id: "r-" + id, title: "Night Ferry", artist_display: artist})
            row("editions", Object.assign({id: id, release_id: "r-" + id, media_type: "vinyl", format: "lp"}, extra || {}))
            row("copies", {id: "c-" + id, edition_id: id})
        }
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            LinkingFixture.install(App, true)
        }
        function hit(id, score, extra) {
            return Object.assign({id: id, title: "Night Ferry", artist: "Harbour Lights", score: score}, extra || {})
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            edition("plain", "Harbour Lights", {catalog_number: "HR 1001"})
            edition("discogs", "Harbour Lights", {discogs_release_id: 5})
            edition("mb", "Harbour Lights", {mb_release_id: "0c5e6a3d-2b1f-4c8e-9d7a-1234567890ab"})
            edition("no-artist", "")
            edition("hidden", "Harbour Lights")
            edition("failing", "Harbour Lights")
            edition("apply", "Harbour Lights")
            edition("relink", "Harbour Lights", {label: "Own Label"})
            restart()
        }
        function init() {
            LinkingFixture.clear()
            messages.clear()
        }
        function cleanup() {
            if (screen)
                screen.destroy()
            screen = null
        }

        function open(id) {
            screen = createTemporaryObject(screenComponent, root, {routeArgs: {id: id}})
            verify(screen)
            tryCompare(screen.model, "state", "ready", 5000)
            return screen
        }
        function card() {
            const found = findChild(screen, "enrich")
            verify(found)
            messages.target = found.model
            return found
        }
        // A delegate of a list in a sheet, once the list has made it.
        function option(sheet, list, name) {
            const view = findChild(sheet, list)
            verify(view, list)
            tryVerify(() => findChild(view, name) !== null, 5000, name)
            return findChild(view, name)
        }

        function test_aLinkedEditionShowsNothingAndAsksNothing_data() {
            return [{tag: "Discogs id", id: "discogs"}, {tag: "MusicBrainz id", id: "mb"}]
        }
        function test_aLinkedEditionShowsNothingAndAsksNothing(data) {
            LinkingFixture.answer([hit("1", 0.9)])
            open(data.id)
            const c = card()
            wait(300)
            compare(c.model.variant, "hidden")
            compare(c.visible, false)
            compare(LinkingFixture.queries, [])
            compare(findChild(screen, "relink").text, L10n.albumRelinkOther)
        }

        function test_theCardProposesTheBestFourWithTheEnteredNumber() {
            LinkingFixture.answer([hit("d1", 0.9), hit("d2", 0.8), hit("low", 0.44), hit("d3", 0.7), hit("d4", 0.6),
                                   hit("d5", 0.5)])
            open("plain")
            const c = card()
            tryCompare(c.model, "variant", "card", 5000)
            compare(LinkingFixture.queries, ["Harbour Lights / Night Ferry"])
            compare(LinkingFixture.numbers, ["HR 1001"])
            compare(findChild(c, "enrich-choose").text, "Choose another (3)")
            compare(findChild(screen, "relink").text, L10n.albumRelink)
            mouseClick(findChild(c, "enrich-choose"))
            const sheet = findChild(c, "enrich-choice")
            tryCompare(sheet, "opened", true)
            const options = findChild(sheet, "enrich-options")
            tryCompare(options, "count", 4)
            verify(option(sheet, "enrich-options", "enrich-option-d4"))
            verify(!findChild(options, "enrich-option-d5"))
            sheet.close()
            tryCompare(sheet, "visible", false)
            compare(LinkingFixture.releaseRequests, 0)
        }

        function test_withoutAnArtistOnlyTheTitleIsAskedAndOneCandidateHasNoChoice() {
            LinkingFixture.answer([hit("only", 0.8, {artist: "Somebody"})])
            open("no-artist")
            const c = card()
            tryCompare(c.model, "variant", "card", 5000)
            compare(LinkingFixture.queries, ["Night Ferry"])
            compare(findChild(c, "enrich-choose").visible, false)
        }

        function test_noMatchCanBeHiddenForGoodOnThisDevice() {
            LinkingFixture.answer([])
            open("hidden")
            let c = card()
            tryCompare(c.model, "variant", "none", 5000)
            mouseClick(findChild(c, "enrich-hide"))
            tryCompare(c.model, "variant", "hidden", 5000)
            compare(testSql.text("SELECT value FROM app_settings WHERE key = 'enrich.dismissed.hidden'"), "1")
            cleanup()
            restart()
            LinkingFixture.clear()
            open("hidden")
            c = card()
            wait(300)
            compare(c.model.variant, "hidden")
            compare(LinkingFixture.queries, [])
        }

        function test_failingCataloguesShowTheErrorAndTryAgainAsksAgain() {
            LinkingFixture.answer([], ["Discogs could not be reached", "MusicBrainz is busy"])
            open("failing")
            const c = card()
            tryCompare(c.model, "variant", "error", 5000)
            compare(c.model.errorText, "Couldn’t look up details: Discogs could not be reached")
            LinkingFixture.answer([hit("d1", 0.9)])
            mouseClick(findChild(c, "enrich-retry"))
            tryCompare(c.model, "variant", "card", 5000)
            compare(LinkingFixture.queries.length, 2)
        }

        function test_anApplyThatOnlyLinksSaysSoAndTheCardGoes() {
            LinkingFixture.answer([hit("42", 0.9)])
            LinkingFixture.release("42", '{"id": 42, "title": "Night Ferry", "artists": [{"name": "Harbour Lights"}]}')
            open("apply")
            const c = card()
            tryCompare(c.model, "variant", "card", 5000)
            // The card may still be busy with its lookup, and its row is placed at the next polish:
            // a click before either lands on nothing.
            const apply = findChild(c, "enrich-apply")
            tryVerify(() => apply.visible && apply.enabled, 5000)
            waitForItemPolished(apply.parent)
            messages.target = c.model
            mouseClick(apply)
            tryCompare(messages, "count", 1, 10000)
            compare(messages.signalArguments[0][0], "Linked – nothing to add")
            compare(messages.signalArguments[0][1], false)
            tryCompare(c.model, "variant", "hidden", 5000)
            compare(testSql.text("SELECT discogs_release_id FROM editions WHERE id = 'apply'"), "42")
            compare(findChild(screen, "relink").text, L10n.albumRelinkOther)
        }

        function test_relinkSearchesAsksAndReplaces() {
            LinkingFixture.answer([hit("1234567", 0.3, {label: "Harbour Records"}), hit("2", 0.2)])
            LinkingFixture.release("1234567", "")
            open("relink")
            // The card's own lookup has been made before the sheet asks.
            tryCompare(card().model, "variant", "none", 5000)
            const button = findChild(screen, "relink")
            messages.target = button.model
            mouseClick(button)
            const sheet = findChild(button, "relink-sheet")
            tryCompare(sheet, "opened", true)
            compare(findChild(sheet, "relink-query").text, "Harbour Lights Night Ferry")
            // The first query is searched at once; no threshold applies to the results.
            tryCompare(button.model, "state", "results", 5000)
            compare(LinkingFixture.queries, ["Harbour Lights / Night Ferry", "Harbour Lights Night Ferry"])
            const asked = LinkingFixture.queries.length

            // A blank query asks nothing.
            const field = findChild(sheet, "relink-query")
            field.text = "   "
            mouseClick(findChild(sheet, "relink-search"))
            tryCompare(button.model, "state", "empty")
            verify(findChild(sheet, "relink-empty").visible)
            compare(LinkingFixture.queries.length, asked)

            // Cancelling the confirmation changes nothing.
            field.text = "Night Ferry"
            field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(button.model, "state", "results", 5000)
            mouseClick(option(sheet, "relink-results", "relink-option-1234567"))
            let dialog = findChild(button, "confirm-dialog")
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Replace details?")
            verify(dialog.message.indexOf("(Harbour Records)") > 0)
            mouseClick(findChild(dialog.footer, "confirm-cancel"))
            tryCompare(dialog, "visible", false)
            wait(200)
            compare(LinkingFixture.releaseRequests, 0)
            compare(testSql.text("SELECT label FROM editions WHERE id = 'relink'"), "Own Label")

            // Confirmed: the release's values replace the edition's.
            mouseClick(button)
            tryCompare(sheet, "opened", true)
            tryCompare(button.model, "state", "results", 5000)
            mouseClick(option(sheet, "relink-results", "relink-option-1234567"))
            dialog = findChild(button, "confirm-dialog")
            tryCompare(dialog, "opened", true)
            mouseClick(findChild(dialog.footer, "relink-confirm"))
            tryCompare(messages, "count", 1, 10000)
            compare(messages.signalArguments[0][0], "Linked to Harbour Lights – Night Ferry")
            compare(testSql.text("SELECT label FROM editions WHERE id = 'relink'"), "Harbour Records")
            compare(testSql.text("SELECT catalog_number FROM editions WHERE id = 'relink'"), "HR 1001")
            compare(testSql.text("SELECT discogs_release_id FROM editions WHERE id = 'relink'"), "1234567")
        }
    }
}
