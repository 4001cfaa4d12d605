import QtQuick
import QtTest
import Quorvale

// Two homes share a collection through a WebDAV server: this one set up on its own sync screen, the
// other a second device with a database of its own. Both rename the same record before either has
// seen the other's change; the conflict shows on the sync screen, the other device's value is
// taken, and after both have synced again they hold the same title.
Journeys {
    name: "SyncConflict"

    function cleanup() {
        syncFixture.reset()
        testCatalog.useDesktopSecrets()
    }

    function title(releaseId) {
        return one("SELECT title FROM releases WHERE id = '" + releaseId + "'")
    }
    function otherTitle(releaseId) {
        const rows = syncFixture.sql("SELECT title FROM releases WHERE id = '" + releaseId + "'")
        return rows.length > 0 ? rows[0] : ""
    }
    // One run of the other device once this one has sent its changes: it finds them all.
    function otherDeviceSyncs() {
        compare(syncFixture.syncNow(), "", "the other device's sync")
    }
    // A run of this home's sync from the sync screen's button, until it has sent all it holds.
    function syncHere() {
        click("sync-now")
        tryVerify(() => item("sync-pending").text === L10n.msg.syncPending(0) && item("sync-now").enabled,
                  30000, "the run has sent this home's changes; " + item("sync-pending").text)
        compare(findVisible(root(), "sync-error"), null, "no sync error shows")
    }
    function openSyncScreen() {
        click("sidebar-settings")
        item("settings-screen")
        click("settings-sync")
        item("sync-screen", 10000)
    }

    function test_bothRenameOneRecordAndAgreeOnTheOtherValue() {
        verify(syncFixture.startServer(), "a WebDAV server: " + syncFixture.serverProblem)
        testCatalog.useMemorySecrets(App)
        const app = startInFreshHome()

        // A record added by hand.
        click("sidebar-add")
        item("form-screen")
        type("form-artist", "Harbour Lights")
        type("form-title", "Night Ferry")
        click("form-save")
        tryVerify(() => app.router.location.startsWith("/collection/album/"), 10000)
        const editionId = app.router.location.substring("/collection/album/".length)
        const releaseId = one("SELECT release_id FROM editions WHERE id = '" + editionId + "'")
        verify(releaseId !== "")

        // Sync set up on the sync screen: WebDAV, the server's address and account, saved.
        openSyncScreen()
        const mode = click("sync-mode")
        tryVerify(() => mode.popup.opened, 3000, "the methods are listed")
        let webdav = null
        tryVerify(() => (webdav = mode.popup.contentItem.itemAtIndex(mode.indexOfValue("webdav"))) !== null, 3000,
                  "WebDAV is offered")
        mouseClick(webdav)
        tryVerify(() => !mode.popup.visible, 3000, "the list closes")
        type("sync-url", syncFixture.serverUrl)
        type("sync-user", syncFixture.serverUser)
        type("sync-password", syncFixture.serverPassword)
        click("sync-save")
        expectMessage(L10n.settingsSaved)
        compare(one("SELECT value FROM app_settings WHERE key = 'sync.mode'"), "webdav")
        compare(testCatalog.storedSecret("sync.webdavPassword"), syncFixture.serverPassword)
        syncHere()

        // The other device receives the record.
        syncFixture.useServer(syncFixture.serverPassword)
        otherDeviceSyncs()
        compare(otherTitle(releaseId), "Night Ferry", "the record reaches the other device")

        // Both rename it before either has seen the other's change: here through the album
        // page's edit form, there in its own database.
        // The collection keeps its album page open while the sync screen is in front.
        click("sidebar-collection")
        tryCompare(app.router, "location", "/collection/album/" + editionId, 5000)
        click("album-edit")
        type("form-title", "Night Ferry (Remaster)")
        click("form-save")
        tryVerify(() => title(releaseId) === "Night Ferry (Remaster)", 10000, "this home's title is saved")
        verify(syncFixture.write("releases", releaseId, "title", "Night Ferry (Live)"))
        otherDeviceSyncs()

        // This home's next run meets the other title and shows the conflict on the sync screen.
        click("sidebar-sync")
        item("sync-screen", 10000)
        syncHere()
        let conflictId = ""
        tryVerify(() => (conflictId = one("SELECT id FROM sync_conflicts WHERE resolved = 0 AND entity = 'releases' "
                                          + "AND row_id = '" + releaseId + "' AND field = 'title'")) !== "",
                  10000, "the conflict is recorded")
        const card = item("conflict-" + conflictId, 10000)
        const applied = title(releaseId)
        const other = applied === "Night Ferry (Live)" ? "Night Ferry (Remaster)" : "Night Ferry (Live)"
        compare(findChild(card, "conflict-applied").text, L10n.msg.syncConflictApplied(applied))
        compare(findChild(card, "conflict-other").text, L10n.msg.syncConflictOther(other))

        // "Use other value": the card goes and the other value is this home's title.
        compare(click("conflict-apply-" + conflictId).text, L10n.syncConflictUseOther)
        gone("conflict-" + conflictId, 10000)
        tryVerify(() => title(releaseId) === other, 10000, "the other value is taken")
        compare(one("SELECT resolved FROM sync_conflicts WHERE id = " + conflictId), "1")

        // After both have synced again, both hold it.
        syncHere()
        otherDeviceSyncs()
        compare(otherTitle(releaseId), other, "the other device takes the chosen title")
        compare(title(releaseId), other)

        // The album page shows the title both homes agreed on.
        click("sidebar-collection")
        tryCompare(app.router, "location", "/collection/album/" + editionId, 5000)
        tryCompare(item("album-title", 10000), "text", other, 5000)
    }
}
