import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 820
    height: 900

    Component {
        id: screenComponent
        MusicBrainzAccountScreen { anchors.fill: parent }
    }

    TestCase {
        name: "MusicBrainzAccountScreen"
        when: windowShown

        readonly property string oneCollection:
            '{"collections":[{"id":"c1","name":"Vinyl","entity-type":"release","release-count":3},'
            + '{"id":"a1","name":"Artists","entity-type":"artist"}]}'

        function start() {
            testCatalog.reset()
            testCatalog.useMemorySecrets(App)
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            testCatalog.attach()
            return createTemporaryObject(screenComponent, host)
        }
        function signIn(screen) {
            findChild(screen, "mb-client-id").text = " my-id "
            findChild(screen, "mb-client-secret").text = "my-secret"
            const login = findChild(screen, "mb-login")
            tryCompare(login, "enabled", true)
            login.clicked()
        }
        function setting(key) {
            return testSql.text("SELECT value FROM synced_prefs WHERE id = '" + key + "' AND deleted = 0")
                 + testSql.text("SELECT value FROM app_settings WHERE key = '" + key + "'")
        }
        function cleanup() {
            testCatalog.useDesktopSecrets()
        }

        function test_signInWaitsForBothTexts_data() {
            return [{tag: "blank", id: "", secret: "", enabled: false},
                    {tag: "only blanks", id: "   ", secret: "s", enabled: false},
                    {tag: "no secret", id: "id", secret: " ", enabled: false},
                    {tag: "both", id: "id", secret: "s", enabled: true}]
        }
        function test_signInWaitsForBothTexts(data) {
            const screen = start()
            findChild(screen, "mb-client-id").text = data.id
            findChild(screen, "mb-client-secret").text = data.secret
            compare(findChild(screen, "mb-login").enabled, data.enabled)
            compare(findChild(screen, "mb-callback").text, "quorvale://oauth/musicbrainz")
        }

        function test_signInThroughTheWebFlowChoosesTheOneCollection() {
            const screen = start()
            testCatalog.scriptMusicBrainzSignIn(oneCollection)
            signIn(screen)
            tryCompare(findChild(screen, "mb-user"), "visible", true, 10000)
            compare(testCatalog.flows, [L10n.uploadMusicBrainzSignInTitle])
            tryCompare(findChild(screen, "mb-collection"), "currentText", "Vinyl (3)", 5000)
            compare(findChild(screen, "mb-collection").count, 2)
            tryVerify(() => setting("upload.musicBrainzCollection") === "c1")
            compare(testCatalog.storedSecret("musicbrainz.refreshToken"), "r1")
            compare(testCatalog.storedSecret("musicbrainz.clientId"), "my-id")
            verify(testCatalog.requests().indexOf("GET /oauth2/userinfo") >= 0)
            compare(findChild(screen, "mb-error").visible, false)

            // "None" clears the stored collection.
            const choice = findChild(screen, "mb-collection")
            choice.activated(0)
            tryVerify(() => setting("upload.musicBrainzCollection") === "")
            tryCompare(choice, "currentIndex", 0)

            // Signing out shows the set-up again with the texts still filled in.
            findChild(screen, "mb-logout").clicked()
            tryCompare(findChild(screen, "mb-login"), "visible", true)
            compare(findChild(screen, "mb-client-id").text, " my-id ")
            compare(testCatalog.storedSecret("musicbrainz.refreshToken"), "")
            compare(findChild(screen, "mb-login").enabled, true)
        }

        function test_aRefusedSignInShowsItsMessageAndAClosedFlowNothing() {
            const screen = start()
            testCatalog.scriptMusicBrainzSignIn(oneCollection)
            testCatalog.script("POST", "/oauth2/token", 400, '{"error":"invalid_grant"}')
            signIn(screen)
            tryCompare(findChild(screen, "mb-error"), "visible", true, 10000)
            compare(findChild(screen, "mb-error-text").text, L10n.musicbrainzLoginExpired)
            compare(findChild(screen, "mb-login").visible, true)
            compare(findChild(screen, "mb-login").enabled, true)

            testCatalog.closeFlows = true
            findChild(screen, "mb-login").clicked()
            tryCompare(findChild(screen, "mb-login"), "enabled", true)
            compare(findChild(screen, "mb-error").visible, false)
            compare(testCatalog.flows.length, 2)
        }

        function test_noReleaseCollectionExplainsWhereToMakeOne() {
            const screen = start()
            testCatalog.scriptMusicBrainzSignIn('{"collections":[]}')
            signIn(screen)
            tryCompare(findChild(screen, "mb-no-collection"), "visible", true, 10000)
            compare(findChild(screen, "mb-reload").enabled, true)
        }
    }
}
