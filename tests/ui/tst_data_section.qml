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
        SettingsScreen { anchors.fill: parent }
    }

    TestCase {
        name: "DataSection"
        when: windowShown

        function freshScreen() {
            testFiles.useFreshDataFolder()
            FakeFiles.clear()
            FakeFiles.install(App)
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            // The window's snack bar outlives the screens of earlier tests.
            const bar = snack()
            if (bar)
                bar.visible = false
            const screen = createTemporaryObject(screenComponent, host)
            tryVerify(() => findChild(screen, "export-csv") !== null)
            return screen
        }
        function snack() {
            const messages = findChild(host.Window.contentItem, "message-host")
            return messages ? findChild(messages, "snack-bar") : null
        }
        function snackText() {
            const bar = snack()
            return bar && bar.visible ? findChild(bar, "snack-bar-text").text : ""
        }
        function requestsOf(kind) {
            return FakeFiles.requests.filter(r => r.kind === kind)
        }
        function save(name) {
            if (TestEnvironment.screenshotDir === "")
                return
            waitForRendering(host)
            wait(200)
            grabImage(host).save(TestEnvironment.screenshotDir + "/" + name)
        }

        function test_exportsSaveUnderTheirNamesAndACancelShowsNothing_data() {
            return [
                { tag: "csv", tile: "export-csv", name: "quorvale.csv" },
                { tag: "json", tile: "export-json", name: "quorvale.json" },
                { tag: "shelves", tile: "export-shelves", name: "quorvale-regale.csv" },
            ]
        }
        function test_exportsSaveUnderTheirNamesAndACancelShowsNothing(data) {
            const screen = freshScreen()
            findChild(screen, data.tile).clicked()
            tryCompare(FakeFiles.requests, "length", 1)
            compare(FakeFiles.requests[0].kind, "save")
            compare(FakeFiles.requests[0].name, data.name)
            wait(300)
            compare(snackText(), "")

            // The message names the suggested file, not the place chosen.
            FakeFiles.answer = testFiles.scratchPath("elsewhere.txt")
            findChild(screen, data.tile).clicked()
            tryCompare(FakeFiles.requests, "length", 2)
            verify(FakeFiles.requests[1].bytes > 0)
            tryCompare(snack(), "visible", true)
            compare(snackText(), L10n.msg.settingsExported(data.name))
        }

        function test_backupShowsThePluralMessageAndLeavesNoArchive_data() {
            return [ { tag: "saved", answer: "chosen.zip" }, { tag: "cancelled", answer: "" } ]
        }
        function test_backupShowsThePluralMessageAndLeavesNoArchive(data) {
            const screen = freshScreen()
            FakeFiles.answer = data.answer === "" ? "" : testFiles.scratchPath(data.answer)
            findChild(screen, "backup-create").clicked()
            tryCompare(FakeFiles.requests, "length", 1, 10000)
            const request = FakeFiles.requests[0]
            compare(request.kind, "saveExisting")
            verify(/^quorvale-backup-\d{4}-\d\d-\d\dT\d\d-\d\d\.zip$/.test(request.name), request.name)
            verify(request.existed)
            verify(request.path.endsWith("/backup/" + request.name), request.path)
            // The archive goes as the flow's last step, after any message it shows: a message
            // replaces the one before at once, so what stands now is the flow's last word.
            tryVerify(() => !testFiles.exists(request.path), 10000)
            if (data.answer === "") {
                // Nothing follows the creating message, which may have run out by now.
                const after = snackText()
                verify(after === "" || after === L10n.settingsBackupCreating, after)
            } else {
                compare(snackText(), L10n.msg.settingsBackupSaved(0))
                compare(snackText(), "Backup saved (0 images)")
            }
        }

        function test_aDeclinedRestoreCallsNothing() {
            const screen = freshScreen()
            // A file that is no archive: a restore that ran would fail and say so.
            const path = testFiles.scratchPath("not-a-backup.zip")
            testFiles.writeFile(path, "plain text")
            FakeFiles.answer = path
            findChild(screen, "backup-restore").clicked()
            tryCompare(FakeFiles.requests, "length", 1)
            compare(FakeFiles.requests[0].kind, "pick")
            compare(FakeFiles.requests[0].title, L10n.settingsBackupPick)
            compare(FakeFiles.requests[0].extensions, ["zip"])
            const confirm = findChild(host.Window.contentItem, "confirm-dialog")
            tryCompare(confirm, "opened", true)
            compare(confirm.title, L10n.settingsRestoreConfirmTitle)
            verify(confirm.destructive)
            mouseClick(findChild(confirm.footer, "confirm-cancel"))
            tryCompare(confirm, "visible", false)
            wait(500)
            compare(snackText(), "")

            // Confirmed, the same file is refused with the reader's reason.
            findChild(screen, "backup-restore").clicked()
            tryCompare(confirm, "opened", true)
            mouseClick(findChild(confirm.footer, "confirm-ok"))
            tryVerify(() => snackText().startsWith("Restore failed: "), 5000)
            compare(snack().color, Theme.colors.error)
        }

        function test_aLongErrorListShowsItsFirstTwentyFive() {
            const screen = freshScreen()
            // Every line's write is refused, as a failing database would.
            verify(testSql.run("CREATE TRIGGER refuse BEFORE INSERT ON copies BEGIN SELECT RAISE(ABORT, 'refused'); END"))
            let text = "title;artist\n"
            for (let i = 1; i <= 30; ++i)
                text += "Title " + i + ";Artist\n"
            const path = testFiles.scratchPath("thirty.csv")
            testFiles.writeFile(path, text)
            FakeFiles.answer = path
            findChild(screen, "import-csv").clicked()
            const report = findChild(screen, "data-section").reportDialog
            tryCompare(report, "opened", true, 10000)
            compare(findChild(report, "import-report").text, "0 imported, 0 skipped, 30 errors")
            const lines = findChild(report, "import-error-lines").text.split("\n")
            compare(lines.length, 25)
            verify(lines[0].startsWith("Row 2: "), lines[0])
            verify(lines[24].startsWith("Row 26: "), lines[24])
            verify(!findChild(report, "import-offer-refresh").visible)
            save("data-import-report.png")
            findChild(report, "import-report-ok").clicked()
            tryCompare(report, "visible", false)
            compare(FakeFiles.requests[0].extensions, ["csv", "txt"])
            compare(FakeFiles.requests[0].title, L10n.settingsCsvPick)
        }

        function test_theDiscogsProgressClosesBeforeTheReportOpens() {
            const screen = freshScreen()
            const prompt = findChild(screen, "settings-discogs-username")
            verify(prompt)
            DiscogsStub.install(App)
            DiscogsStub.serve("/users/collector/collection/folders/0/releases",
                              '{"pagination": {"page": 1, "pages": 1}, "releases": [{"instance_id": 7, "id": 70,'
                              + ' "rating": 3, "basic_information": {"id": 70, "title": "Harbour Lights",'
                              + ' "artists": [{"name": "The Lanterns"}], "formats": [{"name": "Vinyl", "qty": "1"}]}}]}')
            const actions = findChild(screen, "data-section").actions
            const progress = findChild(screen, "data-section").progressDialog
            const report = findChild(screen, "data-section").reportDialog
            const progressAtReport = []
            actions.reportReady.connect(() => progressAtReport.push(progress.opened || actions.discogsRunning))
            prompt.clicked()
            const field = findChild(screen, "prompt-field")
            tryCompare(findChild(screen, "text-prompt"), "opened", true)
            field.text = "collector"
            findChild(screen, "prompt-ok").clicked()
            // The import asks for the name the settings publish, which follows the stored row only
            // once the save has come back to this thread: wait for that, not for the row.
            tryCompare(findChild(screen, "data-section").settings, "discogsUsername", "collector")
            compare(testSql.text("SELECT value FROM synced_prefs WHERE id = 'metadata.discogsUser' AND deleted = 0"), "collector")
            actions.importDiscogs()
            tryCompare(report, "opened", true, 10000)
            compare(progressAtReport, [false])
            compare(findChild(report, "import-report").text, "1 imported, 0 skipped, 0 errors")
            verify(findChild(report, "import-refresh-hint").visible)
            verify(findChild(report, "import-offer-refresh").visible)
            compare(testSql.text("SELECT title FROM releases"), "Harbour Lights")
            save("data-discogs-report.png")
            findChild(report, "import-report-ok").clicked()
            tryCompare(report, "visible", false)
        }

        // Pictures of the section and of a report with errors in three languages; the texts fit
        // whatever the language.
        function test_sectionAndReportInEachLanguage_data() {
            return [ { tag: "en" }, { tag: "de" }, { tag: "ja" } ]
        }
        function test_sectionAndReportInEachLanguage(data) {
            const screen = freshScreen()
            AppLanguage.apply(data.tag)
            const list = findChild(screen, "settings-list")
            const section = findChild(screen, "settings-section-data")
            tryVerify(() => section.height > 0)
            list.contentY = Math.min(section.mapToItem(list.contentItem, 0, 0).y - 16,
                                     list.contentHeight - list.height)
            for (const key of ["export-csv", "backup-restore", "import-discogs", "purge-images"]) {
                const row = findChild(screen, key)
                verify(row.visible, key)
                verify(row.width <= section.width, key)
            }
            save("data-section-" + data.tag + ".png")

            verify(testSql.run("CREATE TRIGGER refuse BEFORE INSERT ON copies BEGIN SELECT RAISE(ABORT, 'refused'); END"))
            const path = testFiles.scratchPath("two.csv")
            testFiles.writeFile(path, "title\nOne\nTwo\n")
            FakeFiles.answer = path
            findChild(screen, "import-csv").clicked()
            const report = findChild(screen, "data-section").reportDialog
            tryCompare(report, "opened", true, 10000)
            compare(report.title, L10n.settingsImportDone)
            save("data-report-" + data.tag + ".png")
            findChild(report, "import-report-ok").clicked()
            tryCompare(report, "visible", false)
            AppLanguage.apply("en")
        }
    }
}
