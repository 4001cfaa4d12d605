import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the upload section (off, running, with a last summary) and the MusicBrainz account
// screen (signed out, signed in) in English, German and Japanese, at both window sizes for the
// screen. Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Rectangle {
    id: root
    width: 1360
    height: 880
    color: Theme.colors.surface

    Component {
        id: sectionComponent
        Rectangle {
            property alias section: content
            width: 760
            height: content.implicitHeight
            radius: Theme.radius
            color: Theme.colors.surfaceContainerLow
            border.color: Theme.colors.outlineVariant
            UploadSection { id: content; width: parent.width }
        }
    }
    Component {
        id: screenComponent
        MusicBrainzAccountScreen {}
    }

    TestCase {
        name: "UploadScreenshots"
        when: windowShown

        function save(item, name) {
            waitForRendering(item)
            wait(300)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function start(language, token) {
            testCatalog.reset()
            testCatalog.useMemorySecrets(App)
            if (token)
                testCatalog.secret("discogs.token", token)
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            testCatalog.attach()
            AppLanguage.apply(language)
        }
        function cleanup() {
            testCatalog.useDesktopSecrets()
            AppLanguage.apply("en")
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            const lang = data.language
            start(lang, "")
            let card = createTemporaryObject(sectionComponent, root, {x: 24, y: 24})
            tryCompare(findChild(card, "contribute-tile"), "subtitle", L10n.contributeAllListed)
            save(card, "upload-section-off-" + lang + ".png")
            card.destroy()

            start(lang, "tok")
            verify(testSql.run("INSERT INTO editions (id, created_at, updated_at, deleted, release_id, discogs_release_id)"
                               + " VALUES ('e1', 1, 1, 0, 'r1', 42)"))
            verify(testSql.run("INSERT INTO copies (id, created_at, updated_at, deleted, edition_id) VALUES ('c1', 2, 2, 0, 'e1')"))
            testCatalog.script("GET", "/oauth/identity", 200, '{"username":"collector"}')
            testCatalog.script("GET", "/users/collector/collection/fields", 200, '{"fields":[]}', 3000)
            testCatalog.script("GET", "/users/collector/collection/folders/0/releases", 200, '{"releases":[]}')
            testCatalog.script("POST", "/users/collector/collection/folders/1/releases/42", 201, '{"instance_id":7}')
            testCatalog.script("GET", "/users/collector/wants", 200, '{"wants":[]}')
            card = createTemporaryObject(sectionComponent, root, {x: 24, y: 24})
            findChild(card, "upload-discogs-collection").clicked()
            tryVerify(() => findChild(card, "upload-progress").visible, 5000)
            save(card, "upload-section-running-" + lang + ".png")
            tryVerify(() => findChild(card, "upload-run") !== null, 10000)
            // Turning the wantlist on starts a second run; the summary is that run's.
            findChild(card, "upload-discogs-wants").clicked()
            tryVerify(() => findChild(card, "upload-cancel") !== null, 5000)
            tryVerify(() => findChild(card, "upload-run") !== null, 10000)
            save(card, "upload-section-summary-" + lang + ".png")
            card.destroy()

            for (const size of [[1360, 880], [820, 600]]) {
                root.width = size[0]
                root.height = size[1]
                start(lang, "")
                const screen = createTemporaryObject(screenComponent, root, {width: size[0], height: size[1]})
                findChild(screen, "mb-client-id").text = "dA3xY7kq-Lp0"
                findChild(screen, "mb-client-secret").text = "secret"
                save(screen, "musicbrainz-signed-out-" + lang + "-" + size[0] + ".png")
                testCatalog.scriptMusicBrainzSignIn(
                    '{"collections":[{"id":"c1","name":"Vinyl","entity-type":"release","release-count":312},'
                    + '{"id":"c2","name":"CDs","entity-type":"release","release-count":48}]}')
                findChild(screen, "mb-login").clicked()
                tryCompare(findChild(screen, "mb-user"), "visible", true, 10000)
                tryCompare(findChild(screen, "mb-collection"), "count", 3, 5000)
                save(screen, "musicbrainz-signed-in-" + lang + "-" + size[0] + ".png")
                screen.destroy()
            }
            root.width = 1360
            root.height = 880
        }
    }
}
