import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The contribution page on a started application whose MusicBrainz and Discogs sites are a local
// stub: the records no catalogue knows with their details, the Discogs link, and adding a record
// through the window's own web view, from the seeded editor to the linked edition.
Item {
    id: root
    width: 1200
    height: 800

    WebFlowHost { id: host }

    Component {
        id: screenComponent
        ContributeScreen { anchors.fill: parent }
    }

    SignalSpy { id: messages; signalName: "message" }

    TestCase {
        name: "Contribute"
        when: windowShown

        property var screen: null
        readonly property string mbid: "0c5e6a3d-2b1f-4c8e-9d7a-1234567890ab"

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function page(script) {
            return "<!doctype html><html><body><p>editor</p>" + (script ? "<script>" + script + "</script>" : "") + "</body></html>"
        }
        // After the post the editor sends the browser to the application's address with `query`.
        function editorAnswers(query) {
            testCatalog.scriptPage("/release/add", page(""), "GET")
            testCatalog.scriptPage("/release/add", page("location.href = 'http://127.0.0.1:47615/quorvale-release" + query + "'"), "POST")
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            row("releases", {id: "r1", title: "Night Ferry", artist_display: "Harbour Lights"})
            row("editions", {id: "e1", release_id: "r1", media_type: "vinyl", format: "lp", year: 1975, label: "Amiga",
                             catalog_number: "8 55 123", country: "Deutschland"})
            row("copies", {id: "c1", edition_id: "e1"})
            row("tracks", {id: "t1", edition_id: "e1", sort_index: 0, position: "A1", title: "Harbour", duration_sec: 187})
            row("tracks", {id: "t2", edition_id: "e1", sort_index: 1, position: "B1", title: "Ferry"})
            row("releases", {id: "r2", title: "Blue", artist_display: "anna"})
            row("editions", {id: "e2", release_id: "r2", media_type: "cd", format: "cd"})
            row("copies", {id: "c2", edition_id: "e2"})
            row("releases", {id: "r3", title: "Known", artist_display: "Known"})
            row("editions", {id: "e3", release_id: "r3", media_type: "cd", format: "cd", discogs_release_id: 9})
            row("copies", {id: "c3", edition_id: "e3"})
        }
        function init() {
            testCatalog.reset()
            testCatalog.useMemorySecrets(App)
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            testCatalog.attach(true)
            OpenedLinks.clear()
            messages.clear()
        }
        function cleanupTestCase() {
            testCatalog.useDesktopSecrets()
        }
        function cleanup() {
            if (screen)
                screen.destroy()
            screen = null
            verify(testSql.run("UPDATE editions SET mb_release_id = NULL WHERE id IN ('e1', 'e2')"))
        }
        function open() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            tryVerify(() => findChild(screen, "contribute-e1") !== null, 5000)
            messages.target = screen.model
            return screen
        }

        function test_theUnknownRecordsAreListedWithTheirDetails() {
            open()
            verify(findChild(screen, "contribute-e2"))
            verify(!findChild(screen, "contribute-e3"))
            compare(findChild(screen, "contribute-empty").visible, false)
            const details = []
            for (const id of ["e2", "e1"]) {
                const card = findChild(screen, "contribute-card-" + id)
                verify(card)
                details.push(card.title + " | " + card.details)
            }
            // By artist without regard to case: "anna" before "Harbour Lights".
            // The list places its cards after they are made, so the order is read once it has.
            tryVerify(() => findChild(screen, "contribute-card-e2").y < findChild(screen, "contribute-card-e1").y)
            compare(details, ["anna – Blue | CD · no tracklist", "Harbour Lights – Night Ferry | Vinyl · 1975 · Amiga · 8 55 123 · 2 tracks"])
        }

        function test_discogsTakesNewRecordsOnlyOnItsSite() {
            open()
            findChild(screen, "contribute-discogs").clicked()
            tryCompare(OpenedLinks.urls, "length", 1)
            compare(OpenedLinks.urls[0], testCatalog.origin() + "/release/add")
        }

        function test_aContributionLinksTheEditionToTheNewRelease() {
            editorAnswers("?release_mbid=" + mbid)
            open()
            findChild(screen, "contribute-e1").clicked()
            tryVerify(() => testCatalog.bodies("POST", "/release/add").length === 1, 30000, testCatalog.requests().join(", "))
            const body = testCatalog.bodies("POST", "/release/add")[0]
            verify(body.startsWith("name=Night+Ferry&status=official&type=album&edit_note="), body)
            verify(body.indexOf("&events.0.country=DE&labels.0.name=Amiga&labels.0.catalog_number=8+55+123") > 0, body)
            verify(body.indexOf("&mediums.0.track.0.length=3%3A07") > 0, body)
            tryVerify(() => testSql.text("SELECT mb_release_id FROM editions WHERE id = 'e1'") === mbid, 10000)
            tryVerify(() => messages.count === 1, 10000)
            compare(messages.signalArguments[0][0], "Added to MusicBrainz and linked – thank you!")
            // The list is read again without the linked record.
            tryVerify(() => findChild(screen, "contribute-e1") === null, 5000)
            tryVerify(() => findChild(screen, "contribute-e2") !== null, 5000)
            tryVerify(() => !findChild(host, "web-flow").visible, 5000)
        }

        function test_aClosedFlowOrARedirectWithoutAValidIdLinksNothing_data() {
            return [{tag: "upper-case id", query: "?release_mbid=0C5E6A3D-2B1F-4C8E-9D7A-1234567890AB"},
                    {tag: "malformed id", query: "?release_mbid=../../x"},
                    {tag: "missing id", query: "?other=1"},
                    {tag: "closed", query: ""}]
        }
        function test_aClosedFlowOrARedirectWithoutAValidIdLinksNothing(data) {
            if (data.query === "")
                testCatalog.scriptPage("/release/add", page(""))
            else
                editorAnswers(data.query)
            open()
            findChild(screen, "contribute-e2").clicked()
            tryVerify(() => testCatalog.requests().indexOf("POST /release/add") >= 0, 30000, testCatalog.requests().join(", "))
            if (data.query === "")
                keyClick(Qt.Key_Escape)
            tryVerify(() => !findChild(host, "web-flow").visible, 30000)
            wait(500)
            compare(testSql.text("SELECT IFNULL(mb_release_id, 'none') FROM editions WHERE id = 'e2'"), "none")
            compare(messages.count, 0)
            verify(findChild(screen, "contribute-e2").enabled)
        }
    }
}
