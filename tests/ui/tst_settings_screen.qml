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
        name: "SettingsScreen"
        when: windowShown

        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
        }
        function freshScreen() {
            testFiles.useFreshDataFolder()
            restart()
            return createTemporaryObject(screenComponent, host)
        }
        function stored(key) {
            return testSql.text("SELECT value FROM app_settings WHERE key = '" + key + "'")
        }
        function synced(key) {
            return testSql.text("SELECT value FROM synced_prefs WHERE id = '" + key + "' AND deleted = 0")
        }
        // The dialog's rows are items of its list, not object children of the dialog.
        function optionOf(dialog, key) {
            const rows = findChild(dialog, "choice-options").contentItem.children
            for (let i = 0; i < rows.length; ++i) {
                if (rows[i].objectName === key)
                    return rows[i]
            }
            return null
        }
        function choose(screen, open, key) {
            open()
            const dialog = findChild(screen, "choice-dialog")
            tryCompare(dialog, "opened", true)
            const option = optionOf(dialog, key)
            verify(option, key)
            option.clicked()
            tryCompare(dialog, "visible", false)
        }
        function answerPrompt(screen, open, text) {
            open()
            const prompt = findChild(screen, "text-prompt")
            tryCompare(prompt, "opened", true)
            const field = findChild(prompt, "prompt-field")
            field.text = text
            findChild(prompt, "prompt-ok").clicked()
            tryCompare(prompt, "visible", false)
            return field
        }

        function sectionIds() {
            const sections = SettingsSections.sections
            const ids = []
            for (let row = 0; row < sections.count; ++row)
                ids.push(sections.get(row).sectionId)
            return ids
        }

        function test_sectionsInOrderWithTheSuppliedOnesThatExist() {
            const screen = freshScreen()
            // The shelves and upload areas supply their sections themselves.
            const expected = ["appearance", "sync", "metadata", "streaming", "shelf-order", "data", "upload",
                              "privacy", "support", "help", "about", "more-apps"]
            compare(sectionIds(), expected)
            for (const id of expected)
                verify(findChild(screen, "settings-section-" + id), id)
            // The data section holds the bulk refresh, the upload section its switches.
            tryVerify(() => findChild(findChild(screen, "settings-section-data"), "bulk-refresh-tile") !== null)
            verify(findChild(findChild(screen, "settings-section-upload"), "upload-discogs-collection"))
            // A supplied section appears at its place once its area hands it over.
            const shelfOrder = "qrc:/Quorvale/features/sorting/ShelfOrderSection.qml"
            SettingsSections.remove("shelf-order")
            compare(sectionIds().indexOf("shelf-order"), -1)
            SettingsSections.add("shelf-order", Qt.resolvedUrl("data/UploadStub.qml"))
            compare(sectionIds().indexOf("shelf-order"), 4)
            tryVerify(() => findChild(screen, "upload-stub") !== null)
            SettingsSections.remove("shelf-order")
            SettingsSections.add("shelf-order", shelfOrder)
            compare(sectionIds(), expected)
        }

        function test_themeSegmentsStoreTheTheme_data() {
            return [{tag: "dark", mode: "dark"}, {tag: "light", mode: "light"}, {tag: "system", mode: "system"}]
        }
        function test_themeSegmentsStoreTheTheme(data) {
            const screen = freshScreen()
            if (data.mode === "system")
                findChild(screen, "settings-theme-dark").clicked()
            tryVerify(() => data.mode !== "system" || stored("ui.theme") === "dark")
            findChild(screen, "settings-theme-" + data.mode).clicked()
            tryCompare(App.settings, "themeMode", data.mode)
            tryCompare(screen.model.appearance, "themeMode", data.mode)
            tryVerify(() => stored("ui.theme") === data.mode)
        }

        function test_languageChooserStoresTheChoice() {
            const screen = freshScreen()
            compare(findChild(screen, "settings-language").subtitle.indexOf("(") > 0, true)
            choose(screen, screen.chooseLanguage, "language-ja")
            tryCompare(App.settings, "language", "ja")
            tryVerify(() => stored("ui.language") === "ja")
            compare(findChild(screen, "settings-language").subtitle, "日本語")
            // The system option brings the system language back.
            choose(screen, screen.chooseLanguage, "language-system")
            tryCompare(App.settings, "language", "")
            restart()
            compare(App.settings.language, "")
        }

        function test_currencyChooserStoresTheChoice() {
            const screen = freshScreen()
            compare(findChild(screen, "settings-currency").subtitle,
                    L10n.msg.settingsCurrencyRegion(screen.model.appearance.regionCurrency))
            choose(screen, screen.chooseCurrency, "currency-CHF")
            tryCompare(App.settings, "currency", "CHF")
            tryVerify(() => stored("ui.currency") === "CHF")
            // Closing the chooser without a choice changes nothing.
            screen.chooseCurrency()
            const dialog = findChild(screen, "choice-dialog")
            tryCompare(dialog, "opened", true)
            verify(optionOf(dialog, "currency-region"))
            dialog.close()
            tryCompare(dialog, "visible", false)
            compare(App.settings.currency, "CHF")
            restart()
            compare(App.settings.currency, "CHF")
        }

        function test_switchesAndPromptsStoreTheirSettings() {
            const screen = freshScreen()
            findChild(screen, "settings-musicbrainz").clicked()
            tryVerify(() => synced("metadata.musicbrainz") === "0")
            findChild(screen, "settings-streaming-spotify").clicked()
            tryVerify(() => synced("listen.streamingServices") === "spotify")
            compare(findChild(screen, "settings-streaming-spotify").switchedOn, true)

            // Blanks only: ignored; surrounding blanks: trimmed.
            const deviceTile = findChild(screen, "settings-device-name")
            answerPrompt(screen, () => deviceTile.clicked(), "   ")
            wait(100)
            compare(stored("device.name"), "")
            answerPrompt(screen, () => deviceTile.clicked(), "  Studio  ")
            tryVerify(() => stored("device.name") === "Studio")
            // The state is published after the write, so the subtitle may follow a moment later.
            tryCompare(deviceTile, "subtitle", "Studio")

            const username = findChild(screen, "settings-discogs-username")
            answerPrompt(screen, () => username.clicked(), " collector ")
            tryVerify(() => synced("metadata.discogsUser") === "collector")
            answerPrompt(screen, () => username.clicked(), "   ")
            tryCompare(username, "subtitle", "\u2013")
        }

        function test_secretFieldShowsTheSettersErrorWithoutASecretService() {
            const screen = freshScreen()
            const failures = []
            screen.model.failed.connect(message => failures.push(message))
            const field = answerPrompt(screen, () => findChild(screen, "settings-discogs").clicked(), " token123 ")
            compare(field.echoMode, TextInput.Password)
            tryCompare(failures, "length", 1, 10000)
            const snack = findChild(host.Window.contentItem, "snack-bar")
            verify(snack)
            tryCompare(snack, "visible", true)
            compare(findChild(snack, "snack-bar-text").text, failures[0])
            compare(snack.color, Theme.colors.error)
            // Nothing was stored, anywhere.
            compare(screen.model.metadata.hasDiscogs, false)
            compare(testSql.text("SELECT COUNT(*) FROM app_settings WHERE value LIKE '%token123%'"), "0")
            compare(testSql.text("SELECT COUNT(*) FROM synced_prefs WHERE value LIKE '%token123%'"), "0")
            // The prompt starts empty every time.
            findChild(screen, "settings-discogs").clicked()
            const prompt = findChild(screen, "text-prompt")
            tryCompare(prompt, "opened", true)
            compare(findChild(prompt, "prompt-field").text, "")
            prompt.close()
        }

        function test_licencePageListsTheShippedComponents() {
            const screen = freshScreen()
            findChild(screen, "settings-licenses").clicked()
            const page = findChild(screen, "licenses-page")
            tryCompare(page, "opened", true)
            const names = []
            for (let row = 0; row < Licenses.entries.count; ++row)
                names.push(Licenses.entries.get(row).name)
            verify(names.some(n => n.startsWith("Qt 6")))
            verify(names.indexOf("SQLite") >= 0)
            verify(names.indexOf("Noto Sans CJK (font)") >= 0)
            verify(Licenses.text(names.indexOf("SQLite")).length > 100)
            page.close()
        }

        // The page takes the keyboard: Tab shows where the focus is, Escape closes the page.
        function test_licencePageAnswersTabAndEscape() {
            const screen = freshScreen()
            findChild(screen, "settings-licenses").clicked()
            const page = findChild(screen, "licenses-page")
            tryCompare(page, "opened", true)
            keyClick(Qt.Key_Tab)
            const focused = host.Window.activeFocusItem
            verify(focused, "nothing has the keyboard focus")
            let inside = focused
            while (inside && inside !== page.contentItem)
                inside = inside.parent
            verify(inside, "the focus left the page: " + focused)
            verify(focused.visualFocus, "the focused control shows no focus: " + focused.objectName)
            keyClick(Qt.Key_Escape)
            tryCompare(page, "visible", false)
        }

        function test_helpAndAboutEntries() {
            const screen = freshScreen()
            compare(findChild(screen, "about-version").title, "Quorvale 1.1.2 (1010202)")
            verify(findChild(screen, "about-version").subtitle.indexOf(L10n.appChannelDirect) === 0)
            OpenedLinks.clear()
            findChild(screen, "settings-privacy-policy").clicked()
            tryCompare(OpenedLinks.urls, "length", 1)
            compare(OpenedLinks.urls[0], screen.model.about.privacyPolicyUrl)
        }

        // Keys of the rows and controls Tab reaches, in reading order.
        readonly property var tabStops: [
            "settings-theme-system", "settings-theme-light", "settings-theme-dark", "settings-language",
            "settings-currency", "help-sync_backup", "settings-sync", "settings-device-name",
            "help-online_services", "settings-musicbrainz", "settings-musicbrainz-account", "settings-discogs",
            "settings-discogs-username", "settings-download-covers", "settings-contact", "help-listening",
            "settings-streaming-appleMusic", "settings-streaming-spotify", "settings-streaming-amazonMusic",
            "settings-streaming-youtubeMusic", "upload-musicbrainz", "contribute-tile",
            "help-privacy", "settings-privacy-policy", "tip-paypal",
            "settings-help", "settings-intro", "settings-tour", "settings-feedback", "settings-licenses",
            "settings-keyboard-shortcuts", "own-app-lyrafold"]

        function visit(screen, key, modifiers) {
            const visited = []
            for (let i = 0; i < 80; ++i) {
                keyClick(key, modifiers)
                const focused = screen.Window.activeFocusItem
                verify(focused, "Tab left the window")
                if (visited.length > 0 && focused.objectName === visited[0])
                    break
                visited.push(focused.objectName)
            }
            return visited
        }
        // `expected` appears in `visited` in its order, with nothing it names missing. Each key is
        // looked for after the one before it: several sections carry a help button of one topic.
        function compareOrder(visited, expected) {
            let at = -1
            for (const key of expected) {
                const found = visited.indexOf(key, at + 1)
                verify(found > at, key + " out of order or not reached: " + visited.join(", "))
                at = found
            }
        }

        function test_tabReachesEveryControlInReadingOrderAndShowsWhereItIs() {
            const screen = freshScreen()
            const list = findChild(screen, "settings-list")
            const divider = findChild(screen, "settings-title-divider")
            verify(!divider.visible)
            screen.forceActiveFocus()

            const forward = visit(screen, Qt.Key_Tab, Qt.NoModifier)
            compareOrder(forward, tabStops)
            // Rows that only inform are no stop.
            for (const key of ["about-version", "settings-data-sources", "settings-privacy"])
                verify(forward.indexOf(key) < 0, key)

            // Shift+Tab walks the same stops backwards.
            const backward = visit(screen, Qt.Key_Tab, Qt.ShiftModifier)
            compareOrder(backward, tabStops.slice().reverse())

            // The focused row keeps inside the visible part of the list, the title above it.
            const title = findChild(screen, "settings-title")
            const titleY = title.mapToItem(null, 0, 0).y
            while (screen.Window.activeFocusItem.objectName !== "settings-keyboard-shortcuts")
                keyClick(Qt.Key_Tab)
            const row = screen.Window.activeFocusItem
            verify(list.contentY > 0)
            const box = row.mapToItem(list, 0, 0, row.width, row.height)
            verify(box.y >= 0 && box.y + box.height <= list.height, "focused row out of sight: " + box.y)
            compare(title.mapToItem(null, 0, 0).y, titleY)
            verify(divider.visible)

            // Its ring is drawn in the theme's colour and can be seen.
            const ring = findChild(row, "focus-ring")
            verify(ring && ring.visible)
            verify(ring.opacity > 0 && ring.border.width > 0 && ring.width > 0)
            compare(ring.border.color, Theme.colors.primary)
            // A click gives no ring.
            mouseClick(findChild(screen, "settings-language"))
            verify(!findChild(findChild(screen, "settings-language"), "focus-ring").visible)
            findChild(screen, "choice-dialog").close()
        }

        function test_returnAndSpaceActivateTheFocusedControl_data() {
            return [{tag: "return", key: Qt.Key_Return}, {tag: "enter", key: Qt.Key_Enter},
                    {tag: "space", key: Qt.Key_Space}]
        }
        function test_returnAndSpaceActivateTheFocusedControl(data) {
            const screen = freshScreen()
            const segment = findChild(screen, "settings-theme-dark")
            segment.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            tryCompare(App.settings, "themeMode", "dark")
            const tile = findChild(screen, "settings-download-covers")
            tile.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            tryCompare(tile, "switchedOn", false)
            findChild(screen, "settings-theme-system").clicked()
            tryCompare(App.settings, "themeMode", "system")
        }

        function test_moreAppsShowsItsEntryAtFirstDisplay() {
            const screen = freshScreen()
            const entry = findChild(screen, "own-app-lyrafold")
            verify(entry)
            const section = findChild(screen, "settings-section-more-apps")

            tryVerify(() => entry.visible && entry.height > 0 && entry.width > 0)
            const box = entry.mapToItem(section, 0, 0, entry.width, entry.height)
            verify(box.y >= 0 && box.y + box.height <= section.height, "entry outside its section")
        }
    }
}
