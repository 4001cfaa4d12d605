import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the enrichment card's four variants, the relink sheet with results, the contribution
// page with records (at both window sizes) and a web flow page over a stub page, in English,
// German and Japanese. Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Rectangle {
    id: root
    width: 1360
    height: 880
    color: Theme.colors.surface

    WebFlowHost { id: host }

    Component {
        id: cardComponent
        Rectangle {
            property alias card: content
            width: 640
            height: Math.max(content.implicitHeight, 10) + 32
            color: Theme.colors.surface
            EnrichCard { id: content; x: 16; y: 16; width: parent.width - 32 }
        }
    }
    Component {
        id: relinkComponent
        RelinkButton {}
    }
    Component {
        id: contributeComponent
        ContributeScreen {}
    }

    TestCase {
        name: "LinkingScreenshots"
        when: windowShown

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function save(item, name) {
            waitForRendering(item)
            wait(400)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function hits() {
            return [{id: "1234567", title: "Night Ferry", artist: "Harbour Lights", score: 0.86, year: 1977, label: "Harbour Records"},
                    {id: "2", title: "Night Ferry", artist: "Harbour Lights", score: 0.71, year: 1981},
                    {id: "3", title: "Night Ferry (Remastered)", artist: "Harbour Lights", score: 0.55}]
        }
        function start(language) {
            testCatalog.reset()
            testCatalog.useMemorySecrets(App)
            LinkingFixture.clear()
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            LinkingFixture.install(App, true)
            testCatalog.attach(true)
            AppLanguage.apply(language)
            for (const id of ["e1", "e2", "e3", "e4"]) {
                row("releases", {id: "r" + id, title: "Night Ferry", artist_display: "Harbour Lights"})
                row("editions", {id: id, release_id: "r" + id, media_type: "vinyl", format: "lp", year: 1977,
                                 label: "Harbour Records", catalog_number: "HR 1001"})
                row("copies", {id: "c" + id, edition_id: id})
            }
            row("releases", {id: "r5", title: "Blue Hours", artist_display: "Anna Vale"})
            row("editions", {id: "e5", release_id: "r5", media_type: "cd", format: "cd", year: 2003})
            row("copies", {id: "c5", edition_id: "e5"})
        }
        function cleanup() {
            testCatalog.useDesktopSecrets()
            AppLanguage.apply("en")
            root.width = 1360
            root.height = 880
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            const lang = data.language
            start(lang)
            const variants = [
                {edition: "e1", variant: "searching", answer: [hits(), [], 60000]},
                {edition: "e2", variant: "error", answer: [[], ["Discogs could not be reached"], 0]},
                {edition: "e3", variant: "none", answer: [[], [], 0]},
                {edition: "e4", variant: "card", answer: [hits(), [], 0]},
            ]
            for (const v of variants) {
                LinkingFixture.answer(v.answer[0], v.answer[1], v.answer[2])
                const frame = createTemporaryObject(cardComponent, root, {x: 24, y: 24})
                frame.card.editionId = v.edition
                tryCompare(frame.card.model, "variant", v.variant, 5000)
                save(frame, "enrich-" + v.variant + "-" + lang + ".png")
                frame.destroy()
            }

            LinkingFixture.answer(hits(), [], 0)
            const button = createTemporaryObject(relinkComponent, root, {x: 24, y: 24, editionId: "e1"})
            tryVerify(() => button.model.initialQuery !== "", 5000)
            mouseClick(button)
            tryCompare(button.model, "state", "results", 5000)
            wait(500)
            save(root.Window.contentItem, "relink-sheet-" + lang + ".png")
            findChild(button, "relink-sheet").close()
            button.destroy()

            for (const size of [[1360, 880], [820, 600]]) {
                root.width = size[0]
                root.height = size[1]
                root.Window.window.width = size[0]
                root.Window.window.height = size[1]
                const screen = createTemporaryObject(contributeComponent, root, {width: size[0], height: size[1]})
                tryVerify(() => findChild(screen, "contribute-e5") !== null, 5000)
                save(screen, "contribute-" + lang + "-" + size[0] + ".png")
                screen.destroy()
            }

            testCatalog.scriptPage("/release/add", "<!doctype html><html><body style='font-family:sans-serif;padding:24px'>"
                                   + "<h1>Add release</h1><p>Night Ferry – Harbour Lights</p><form><input value='Night Ferry'>"
                                   + "</form></body></html>")
            testCatalog.openInWindow("/release/add", "/done")
            tryCompare(findChild(host, "web-flow-loading"), "visible", false, 30000)
            wait(1000)
            save(root.Window.contentItem, "web-flow-" + lang + ".png")
            keyClick(Qt.Key_Escape)
            tryCompare(testCatalog, "windowFlowResult", "none", 10000)
        }
    }
}
