import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

Item {
    id: host
    width: 1280
    height: 820

    Component {
        id: appComponent
        QuorvaleApp { anchors.fill: parent }
    }

    TestCase {
        name: "Intro"
        when: windowShown

        // A new start of the application on the data folder in use.
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        function startFresh() {
            testFiles.useFreshDataFolder()
            restart()
        }
        function introOf(app) { return findChild(app, "intro-screen") }
        // The first-run rule's answer on this start, as the root gets it.
        function firstRunAnswer() {
            const answers = []
            FirstRun.check(App, show => answers.push(show))
            tryCompare(answers, "length", 1, 5000)
            return answers[0]
        }
        function introSetting() {
            return testSql.text("SELECT value FROM app_settings WHERE key = 'ui.intro'")
        }

        function test_opensOnAFreshDataFolderAndNotOnTheNextStart() {
            startFresh()
            const first = createTemporaryObject(appComponent, host)
            tryVerify(() => introOf(first) !== null, 5000)
            compare(first.router.path, "/welcome")
            compare(introSetting(), "shown")
            first.destroy()

            restart()
            compare(firstRunAnswer(), false)
            const second = createTemporaryObject(appComponent, host)
            wait(200)
            compare(introOf(second), null)
            compare(introSetting(), "shown")
        }

        function test_installationUsedBeforeDoesNotShowIt_data() {
            const now = Date.now()
            return [
                {tag: "edition marked deleted",
                 sql: "INSERT INTO editions (id, created_at, updated_at, deleted, release_id) VALUES ('e1', 1, 1, 1, 'r1')"},
                {tag: "wishlist item",
                 sql: "INSERT INTO wishlist_items (id, created_at, updated_at, title) VALUES ('w1', 1, 1, 'Kind of Blue')"},
                {tag: "shelf", sql: "INSERT INTO shelves (id, created_at, updated_at, name) VALUES ('s1', 1, 1, 'Living room')"},
                {tag: "synced preference",
                 sql: "INSERT INTO synced_prefs (id, created_at, updated_at, value) VALUES ('metadata.contact', 1, 1, 'x')"},
                {tag: "theme setting", sql: "INSERT INTO app_settings (key, value) VALUES ('ui.theme', 'dark')"},
                {tag: "streaming setting",
                 sql: "INSERT INTO app_settings (key, value) VALUES ('listen.streamingServices', 'spotify')"},
            ]
        }
        function test_installationUsedBeforeDoesNotShowIt(data) {
            startFresh()
            verify(testSql.run(data.sql))
            compare(introSetting(), "")
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => introSetting() === "existing", 5000)
            compare(introOf(app), null)
            compare(firstRunAnswer(), false)
        }

        function test_pagesAndTheirButtons() {
            startFresh()
            verify(testSql.run("INSERT INTO app_settings (key, value) VALUES ('ui.intro', 'shown')"))
            const app = createTemporaryObject(appComponent, host)
            app.router.go("/settings")
            app.router.push("/welcome")
            const intro = findChild(app, "intro-screen")
            verify(intro)
            // First page: no Back; last page: neither Skip nor Next.
            compare(findChild(intro, "intro-back").visible, false)
            verify(findChild(intro, "intro-skip").visible)
            for (let i = 0; i < 4; ++i) {
                findChild(intro, "intro-next").clicked()
                tryCompare(intro, "current", i + 1)
            }
            compare(findChild(intro, "intro-next").visible, false)
            compare(findChild(intro, "intro-skip").visible, false)
            verify(findChild(intro, "intro-back").visible)
            findChild(intro, "intro-explore").clicked()
            tryCompare(app.router, "path", "/settings")
            // Opening it from the settings leaves the first-run decision alone.
            compare(introSetting(), "shown")
        }

        // The last page's buttons stand in the middle of the page, and its content stays where the
        // other pages have theirs although the bar above loses its Skip button there.
        function test_theLastPageIsCentredAndStaysInPlace() {
            startFresh()
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => introOf(app) !== null, 5000)
            const intro = introOf(app)
            const top = name => findChild(intro, name).mapToItem(intro, 0, 0).y
            intro.goTo(3)
            tryCompare(intro, "current", 3)
            waitForRendering(intro)
            const dataTop = top("intro-page-data")
            intro.goTo(4)
            tryCompare(intro, "current", 4)
            tryVerify(() => findChild(intro, "intro-page-ready").mapToItem(intro, 0, 0).x === 0, 2000)
            waitForRendering(intro)
            compare(top("intro-page-ready"), dataTop)
            const middle = intro.width / 2
            for (const name of ["intro-scan", "intro-tour", "intro-explore"]) {
                const button = findChild(intro, name)
                const centre = button.mapToItem(intro, button.width / 2, 0).x
                verify(Math.abs(centre - middle) <= 1, name + " is centred at " + centre + ", not " + middle)
            }
        }

        // The streaming choices look choosable before any is taken: each stands in its own
        // outline, drawn in a colour that sets it off from the card.
        function test_theStreamingChoicesLookLikeChoices() {
            startFresh()
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => introOf(app) !== null, 5000)
            const intro = introOf(app)
            intro.goTo(2)
            const chip = findChild(intro, "intro-streaming-spotify")
            compare(chip.selected, false)
            compare(chip.background.border.width, 1)
            const edge = chip.background.border.color
            const card = Theme.colors.surfaceContainerLow
            const seen = part => edge.a * edge[part] + (1 - edge.a) * card[part]
            const contrast = Math.max(...["r", "g", "b"].map(part => Math.abs(seen(part) - card[part])))
            verify(contrast > 0.25, "the chip's outline " + edge + " hardly differs from the card " + card)
        }

        function test_scanFirstReplacesTheIntroduction() {
            startFresh()
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => introOf(app) !== null, 5000)
            introOf(app).goTo(4)
            findChild(introOf(app), "intro-scan").clicked()
            tryCompare(app.router, "path", "/scan")
            app.router.pop()
            tryVerify(() => app.router.path !== "/welcome" && app.router.path !== "/scan")
        }

        function test_servicesPageChangesTheSettings() {
            startFresh()
            const app = createTemporaryObject(appComponent, host)
            tryVerify(() => introOf(app) !== null, 5000)
            const intro = introOf(app)
            intro.goTo(2)
            // Without a stored token the page offers to add one.
            verify(findChild(intro, "intro-discogs-add").visible)
            compare(findChild(intro, "intro-discogs-stored").visible, false)
            const musicBrainz = findChild(intro, "intro-musicbrainz")
            compare(musicBrainz.switchedOn, true)
            musicBrainz.clicked()
            tryCompare(musicBrainz, "switchedOn", false)
            const spotify = findChild(intro, "intro-streaming-spotify")
            spotify.clicked()
            tryCompare(spotify, "selected", true)
            tryVerify(() => testSql.text("SELECT value FROM synced_prefs WHERE id = 'listen.streamingServices'") === "spotify")
        }
    }
}
