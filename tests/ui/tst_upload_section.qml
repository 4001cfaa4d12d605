import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 760
    height: 900

    Component {
        id: sectionComponent
        UploadSection { width: host.width }
    }

    TestCase {
        name: "UploadSection"
        when: windowShown

        function start(token) {
            testCatalog.reset()
            testCatalog.useMemorySecrets(App)
            if (token)
                testCatalog.secret("discogs.token", token)
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            testCatalog.attach()
            return createTemporaryObject(sectionComponent, host)
        }
        function text(section, key) {
            return findChild(section, key).text
        }
        function cleanup() {
            testCatalog.useDesktopSecrets()
        }

        function test_withoutATokenTheDiscogsTargetsAreOffAndDisabled() {
            const section = start("")
            const collection = findChild(section, "upload-discogs-collection")
            const wants = findChild(section, "upload-discogs-wants")
            compare(collection.enabled, false)
            compare(collection.switchedOn, false)
            compare(wants.enabled, false)
            compare(collection.subtitle, L10n.msg.uploadDiscogsTokenRequired(L10n.settingsSectionMetadata))
            compare(wants.subtitle, L10n.uploadDiscogsWantsSubtitle)
            compare(findChild(section, "upload-musicbrainz").subtitle, L10n.uploadMusicBrainzNotConnected)
            compare(text(section, "upload-status-text"), L10n.uploadOff)
            compare(findChild(section, "upload-run").enabled, false)
            tryCompare(findChild(section, "contribute-tile"), "subtitle", L10n.contributeAllListed)
        }

        function test_turningATargetOnRunsAndShowsProgressThenTheSummary() {
            const section = start("tok")
            verify(testSql.run("INSERT INTO editions (id, created_at, updated_at, deleted, release_id, discogs_release_id)"
                               + " VALUES ('e1', 1, 1, 0, 'r1', 42)"))
            verify(testSql.run("INSERT INTO copies (id, created_at, updated_at, deleted, edition_id) VALUES ('c1', 2, 2, 0, 'e1')"))
            testCatalog.script("GET", "/oauth/identity", 200, '{"username":"collector"}', 600)
            testCatalog.script("GET", "/users/collector/collection/fields", 200, '{"fields":[]}', 800)
            testCatalog.script("GET", "/users/collector/collection/folders/0/releases", 200, '{"releases":[]}')
            testCatalog.script("POST", "/users/collector/collection/folders/1/releases/42", 201, '{"instance_id":7}')
            const collection = findChild(section, "upload-discogs-collection")
            compare(collection.enabled, true)
            compare(collection.subtitle, L10n.uploadDiscogsCollectionSubtitle)
            compare(text(section, "upload-status-text"), L10n.uploadOff)
            compare(findChild(section, "upload-run").enabled, false)

            collection.clicked()
            tryCompare(collection, "switchedOn", true)
            tryCompare(findChild(section, "upload-status-text"), "text", L10n.uploadServiceComparing)
            verify(findChild(section, "upload-cancel"))
            tryCompare(findChild(section, "upload-status-text"), "text",
                       L10n.msg.uploadProgress(L10n.uploadServiceReadingDiscogsCollection, 0, 1))
            const bar = findChild(section, "upload-progress")
            compare(bar.visible, true)
            compare(bar.value, 0)
            tryCompare(findChild(section, "upload-status-text"), "text",
                       L10n.msg.uploadLast(L10n.msg.uploadServiceSummaryDiscogsAdded(1)), 10000)
            compare(findChild(section, "upload-run").enabled, true)
            compare(testSql.text("SELECT extra FROM copies WHERE id = 'c1'"), '{"discogsInstanceId":7}')
            compare(testSql.text("SELECT value FROM app_settings WHERE key = 'upload.lastSummary'"),
                    L10n.msg.uploadServiceSummaryDiscogsAdded(1))
        }

        function test_aFailedRunShowsItsErrorInTheStatus() {
            const section = start("tok")
            testCatalog.script("GET", "/oauth/identity", 401, "{}")
            findChild(section, "upload-discogs-wants").clicked()
            tryCompare(findChild(section, "upload-status-text"), "text", L10n.discogsTokenInvalid, 10000)
            compare(findChild(section, "upload-run").enabled, true)
        }
    }
}
