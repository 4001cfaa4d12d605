import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 1100
    height: 900

    Component {
        id: screenComponent
        SyncScreen { anchors.fill: parent }
    }

    TestCase {
        name: "SyncScreen"
        when: windowShown

        function freshScreen(properties) {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            return createTemporaryObject(screenComponent, host, properties || {})
        }
        function stored(key) {
            return testSql.text("SELECT value FROM app_settings WHERE key = '" + key + "'")
        }
        function messages(screen) {
            return createTemporaryObject(spyComponent, host, {target: screen.editor})
        }
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const ch of text)
                keyClick(ch)
        }
        function chooseMode(screen, mode) {
            const box = findChild(screen, "sync-mode")
            box.currentIndex = box.indexOfValue(mode)
            box.activated(box.currentIndex)
            compare(screen.editor.mode, mode)
            // The mode's fields arrive with the next layout pass.
            waitForRendering(screen)
        }
        function cleanup() {
            syncFixture.reset()
        }

        Component {
            id: spyComponent
            SignalSpy { signalName: "message" }
        }

        function test_theWarningFollowsTheAddressInAnyLetterCase() {
            const screen = freshScreen()
            chooseMode(screen, "webdav")
            const url = findChild(screen, "sync-url")
            const warning = findChild(screen, "sync-http-warning")
            for (const [text, warned] of [["https://nas.local/dav/", false], ["HtTp://nas.local/dav/", true],
                                          ["  http://nas", true], ["HTTPS://nas", false], ["http:/", false]]) {
                typeInto(url, text)
                compare(warning.visible, warned, text)
            }
            compare(stored("sync.webdavUrl"), "", "nothing is stored before Save")
        }

        function test_testWithoutAnAddressAsksForOne() {
            const screen = freshScreen()
            chooseMode(screen, "webdav")
            const spy = messages(screen)
            mouseClick(findChild(screen, "sync-test"))
            spy.wait(5000)
            compare(spy.signalArguments[0][0], L10n.syncTargetMissing)
            compare(spy.signalArguments[0][1], true)

            // An address without http(s) says why it cannot connect.
            typeInto(findChild(screen, "sync-url"), "nas.local/dav")
            mouseClick(findChild(screen, "sync-test"))
            spy.wait(10000)
            const shown = spy.signalArguments[1][0]
            verify(shown.startsWith(L10n.msg.webdavConnectionFailed("").trim().replace(/[:.…]+$/, "")), shown)
            compare(spy.signalArguments[1][1], true)
        }

        function test_aPickedFolderIsSavedAtOnceAndTypingDropsItsAccess() {
            syncFixture.useMemorySecrets(true)
            const screen = freshScreen()
            chooseMode(screen, "folder")
            const field = findChild(screen, "sync-folder")
            const hint = findChild(screen, "sync-folder-hint")
            compare(hint.text, L10n.syncFolderHelper)
            typeInto(field, "/home/me/Cloud/Quorvale")
            compare(hint.text, L10n.syncFolderHelper, "a typed folder is no error here")
            compare(hint.color, Theme.colors.onSurfaceVariant)

            const folder = testFiles.scratchPath("picked-sync")
            testFiles.makeFolder(folder)
            syncFixture.answerFolderPick(folder)
            const spy = messages(screen)
            // By keyboard: the button takes focus and Space presses it.
            const pick = findChild(screen, "sync-pick-folder")
            pick.forceActiveFocus()
            keyClick(Qt.Key_Space)
            spy.wait(5000)
            compare(spy.signalArguments[0][0], L10n.settingsSaved)
            compare(field.text, folder)
            compare(hint.text, L10n.syncFolderAccessGranted)
            compare(stored("sync.mode"), "folder")
            compare(stored("sync.folderPath"), folder)
            verify(stored("sync.folderBookmark") !== "")

            typeInto(field, folder + "x")
            compare(hint.text, L10n.syncFolderHelper)

            syncFixture.failFolderPick("panel gone")
            pick.forceActiveFocus()
            keyClick(Qt.Key_Space)
            spy.wait(5000)
            compare(spy.signalArguments[1][0], L10n.msg.syncPickFolderFailed("panel gone"))
            compare(spy.signalArguments[1][1], true)
        }

        function test_conflictCardsShowTheirValuesAndGoWhenSettled() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            verify(testSql.run("INSERT INTO tracks (id, created_at, updated_at, edition_id, sort_index, title) "
                               + "VALUES ('t1', 1, 1, 'e1', 0, 'Applied title')"))
            const insert = "INSERT INTO sync_conflicts (id, entity, row_id, field, winner_value, loser_value, "
                         + "winner_device, loser_device, detected_at) VALUES "
            verify(testSql.run(insert + "(1, 'tracks', 't1', 'deleted', '0', '1', 'a', 'b', 5)"))
            verify(testSql.run(insert + "(2, 'tracks', 't1', 'title', '\"Applied title\"', '\"Other title\"', 'a', 'b', 6)"))
            const screen = createTemporaryObject(screenComponent, host)

            tryVerify(() => findChild(screen, "conflict-1") !== null)
            const first = findChild(screen, "conflict-1")
            compare(findChild(first, "conflict-title").text, L10n.syncEntityTrack + " \u00b7 deleted")
            compare(findChild(first, "conflict-applied").text, L10n.msg.syncConflictApplied(L10n.syncConflictPresent))
            compare(findChild(first, "conflict-other").text, L10n.msg.syncConflictOther(L10n.syncConflictDeleted))
            compare(findChild(findChild(screen, "conflict-2"), "conflict-other").text,
                    L10n.msg.syncConflictOther("Other title"))
            compare(findChild(screen, "sync-conflicts").title, L10n.msg.syncConflicts(2))

            mouseClick(findChild(screen, "conflict-keep-1"))
            tryVerify(() => findChild(screen, "conflict-1") === null)
            compare(testSql.text("SELECT deleted FROM tracks WHERE id = 't1'"), "0")
            mouseClick(findChild(screen, "conflict-apply-2"))
            tryVerify(() => findChild(screen, "conflict-2") === null)
            compare(testSql.text("SELECT title FROM tracks WHERE id = 't1'"), "Other title")
            verify(!findChild(screen, "sync-conflicts").visible)
        }

        function test_changeLogAndOtherDevices() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            verify(testSql.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 75) "
                               + "INSERT INTO change_log (entity, row_id, fields, hlc) SELECT 'editions', 'e' || i, "
                               + "'{\"updated_at\":1,\"title\":\"A\",\"year\":1,\"label\":\"L\",\"format\":\"LP\",\"notes\":\"n\"}', "
                               + "printf('%015d:0000:aaaaaaaaaaaaaaaa', 1767225600000 + i) FROM n"))
            verify(testSql.run("INSERT INTO sync_cursors (device, last_seq, device_name, last_seen_at) VALUES "
                               + "('bbbbbbbbbbbbbbbb', 12, NULL, NULL), ('cccccccccccccccc', 40, 'Studio Mac', 1767225600000)"))
            const newest = Number(testSql.text("SELECT max(seq) FROM change_log"))
            const screen = createTemporaryObject(screenComponent, host)

            tryCompare(screen.editor, "changeTotal", newest)
            const log = findChild(screen, "sync-change-log")
            compare(log.trailingText, L10n.msg.syncChangeLogTotal(newest))
            compare(screen.editor.changes.count, 10)
            const row = findChild(screen, "change-" + newest)
            verify(row)
            compare(row.title, L10n.syncEntityEdition + " \u00b7 title, year, label, format")
            compare(row.subtitle, "#" + newest + " \u00b7 " + String(1767225600075).padStart(15, "0"))
            verify(!findChild(screen, "sync-no-changes").visible)

            const unnamed = findChild(screen, "device-bbbbbbbbbbbbbbbb")
            compare(unnamed.title, "bbbbbbbbbbbbbbbb")
            compare(unnamed.subtitle, L10n.msg.syncDeviceLastSynced("\u2013") + " \u00b7 " + L10n.msg.syncDeviceChangesReceived(12))
            compare(findChild(screen, "device-cccccccccccccccc").title, "Studio Mac")
        }

        function test_endToEndAgainstAWebDavServer() {
            if (!syncFixture.startServer())
                skip("no WebDAV server: " + syncFixture.serverProblem)
            syncFixture.useServer(syncFixture.serverPassword)
            const screen = freshScreen({controller: syncFixture.controller})
            chooseMode(screen, "webdav")
            typeInto(findChild(screen, "sync-url"), syncFixture.serverUrl)
            typeInto(findChild(screen, "sync-user"), syncFixture.serverUser)
            typeInto(findChild(screen, "sync-password"), syncFixture.serverPassword)
            const spy = messages(screen)
            mouseClick(findChild(screen, "sync-test"))
            spy.wait(15000)
            compare(spy.signalArguments[0][0], L10n.syncTestSuccess)
            compare(spy.signalArguments[0][1], false)

            const report = findChild(screen, "sync-report")
            verify(!report.visible)
            mouseClick(findChild(screen, "sync-now"))
            tryVerify(() => report.visible, 20000)
            compare(report.text, L10n.msg.syncReport(0, 0, 0, 0))
            verify(!findChild(screen, "sync-error").visible)

            syncFixture.useServer("wrong password")
            screen.controller = syncFixture.controller
            mouseClick(findChild(screen, "sync-now"))
            const error = findChild(screen, "sync-error")
            tryVerify(() => error.visible, 20000)
            compare(error.text, L10n.syncServiceAuthFailed)
            compare(error.color, Theme.colors.error)
        }
    }
}
