import QtQuick
import QtQuick.Controls
// The toolkit's dialogs are checked before a save request goes out; the window's dialog host
// imports them in the application, and this file runs on its own.
import QtQuick.Dialogs
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: host
    width: 1000
    height: 700

    readonly property string helpFolder: Qt.resolvedUrl("data/help").toString().replace("file://", "")

    Router { id: router }

    Item {
        id: frame
        width: 1000
        height: 700
    }

    Component {
        id: screenComponent
        HelpScreen { anchors.fill: parent }
    }

    Component {
        id: settingsComponent
        SettingsScreen { anchors.fill: parent }
    }

    SignalSpy {
        id: saveRequests
        target: FileDialogRequests
        signalName: "saveRequested"
    }

    TestCase {
        name: "HelpScreen"
        when: windowShown

        function init() {
            AppLanguage.apply("en")
            testFiles.useHelpFolder(host.helpFolder)
            router.reset("/")
            saveRequests.clear()
        }
        function cleanup() {
            testFiles.useHelpFolder("")
            AppLanguage.apply("en")
        }

        // Opens the help as the router would, in a window of the given width.
        function open(width, topic, anchor) {
            frame.width = width
            const location = router.helpLocation(topic || "", anchor || "")
            router.push(location)
            const screen = createTemporaryObject(screenComponent, frame, {
                router: router, routeArgs: { topic: topic, anchor: anchor }
            })
            tryCompare(screen.model, "loaded", true)
            waitForRendering(screen)
            return screen
        }
        function pages() { return router.rootPages.length }
        function chapterOf(screen, id) { return findChild(screen, "help-chapter-" + id) }
        function historyOf(model) {
            const places = []
            for (let row = 0; row < model.history.count; ++row) {
                const place = model.history.get(row)
                places.push({ topic: place.topic, anchor: place.anchor })
            }
            return places
        }
        function topicEntry(screen, id) { return findChild(findChild(screen, "help-topics"), "help-topic-" + id) }
        function visibleTopics(screen) { return screen.model.topics.count }

        function test_narrowWithTopicShowsTheChapterAloneAndBackLeaves() {
            const screen = open(600, "privacy")
            verify(screen.model.chapterAlone)
            compare(findChild(screen, "help-title").text, "Privacy")
            verify(chapterOf(screen, "privacy").visible)
            verify(!findChild(screen, "help-search").visible)
            compare(pages(), 1)
            findChild(screen, "help-back").clicked()
            compare(pages(), 0)
        }

        function test_narrowWithoutTopicGoesFromListToChapterAndBackTwice() {
            const screen = open(600)
            compare(findChild(screen, "help-title").text, L10n.helpTitle)
            verify(findChild(screen, "help-topics").visible)
            topicEntry(screen, "privacy").clicked()
            verify(screen.model.chapterAlone)
            tryVerify(() => chapterOf(screen, "privacy") !== null)
            compare(findChild(screen, "help-title").text, "Privacy")
            findChild(screen, "help-back").clicked()
            compare(pages(), 1)
            verify(!screen.model.chapterAlone)
            verify(findChild(screen, "help-topics").visible)
            findChild(screen, "help-back").clicked()
            compare(pages(), 0)
        }

        function test_wideShowsTheFirstChapterAndAnAnchorLinkMakesTheFirstEntry() {
            const screen = open(1000)
            compare(screen.model.currentTopic, "start")
            compare(screen.model.history.count, 0)
            verify(chapterOf(screen, "start"))
            verify(topicEntry(screen, "start").highlighted)
            verify(findChild(screen, "help-topics").visible)

            const chapter = chapterOf(screen, "start")
            screen.model.followLink("#sharing")
            compare(historyOf(screen.model), [{ topic: "start", anchor: "sharing" }])
            tryVerify(() => chapter.contentY > 0)
            compare(chapter.targetSection, 2)
            // The wide help may always be left.
            verify(screen.model.leaveAllowed)
        }

        function test_twoAnchorLinksInOneChapterKeepOneEntry() {
            const screen = open(600, "start")
            screen.model.followLink("#sharing")
            screen.model.followLink("#last")
            compare(historyOf(screen.model), [{ topic: "start", anchor: "last" }])
            // A link to another chapter adds an entry; back returns to the anchor it came from.
            screen.model.followLink("privacy.md#keys")
            compare(screen.model.history.count, 2)
            compare(screen.model.currentTopic, "privacy")
            findChild(screen, "help-back").clicked()
            compare(screen.model.currentTopic, "start")
            compare(historyOf(screen.model), [{ topic: "start", anchor: "last" }])
            // Links to chapters and files the help lacks change nothing; outside links open outside.
            screen.model.followLink("missing.md#x")
            screen.model.followLink("picture.png")
            compare(screen.model.history.count, 1)
            OpenedLinks.clear()
            screen.model.followLink("https://example.org/help")
            compare(OpenedLinks.urls, ["https://example.org/help"])
            compare(screen.model.history.count, 1)
        }

        function test_queryFiltersTopicsAndJumpsToTheFirstHit() {
            const screen = open(1000)
            const search = findChild(screen, "help-search")
            search.forceActiveFocus()
            for (const letter of "zebra")
                keyClick(letter)
            compare(screen.model.query, "zebra")
            compare(visibleTopics(screen), 1)
            verify(topicEntry(screen, "start"))
            const chapter = chapterOf(screen, "start")
            compare(chapter.targetSection, 2)
            tryVerify(() => chapter.contentY > 100)
            const section = findChild(chapter, "help-section-2")
            tryCompare(section, "hitCount", 1)

            // A hit in the first section keeps the chapter at its top.
            screen.model.query = "Opening"
            compare(chapter.targetSection, -1)
            tryCompare(chapter, "contentY", 0)

            screen.model.query = "nowhere at all"
            compare(visibleTopics(screen), 0)
            const none = findChild(screen, "help-no-results")
            verify(none.visible)
            compare(none.text, L10n.msg.helpNoResults("nowhere at all"))
            findChild(screen, "help-search-clear").clicked()
            compare(visibleTopics(screen), 3)
        }

        function test_languageSwitchReloadsAndDropsTopicsItLacks() {
            const screen = open(600, "start")
            screen.model.followLink("extra.md")
            compare(screen.model.history.count, 2)
            AppLanguage.apply("de")
            tryCompare(screen.model, "language", "de")
            compare(screen.model.history.count, 1)
            compare(screen.model.history.get(0).topic, "start")
            compare(findChild(screen, "help-title").text, "Hier beginnen")
            // The English anchor lands on the translated heading.
            screen.model.followLink("#sharing")
            compare(chapterOf(screen, "start").targetSection, 2)
        }

        function test_findInANarrowChapterShowsTheListAndBackReturns() {
            const screen = open(600, "privacy")
            verify(SearchHotkey.activate())
            verify(screen.model.searchRevealed)
            const search = findChild(screen, "help-search")
            tryVerify(() => search.visible && search.activeFocus)
            verify(!screen.model.leaveAllowed)
            findChild(screen, "help-back").clicked()
            verify(!screen.model.searchRevealed)
            verify(screen.model.chapterAlone)
            compare(pages(), 1)
        }

        function test_manualIsSavedUnderTheLanguagesName_data() {
            return [{ tag: "en", language: "en", name: "Quorvale-Manual-en.pdf" },
                    { tag: "ja", language: "ja", name: "Quorvale-Manual-ja.pdf" }]
        }
        function test_manualIsSavedUnderTheLanguagesName(data) {
            testFiles.useHelpFolder("")
            AppLanguage.apply(data.language)
            const screen = open(1000)
            findChild(screen, "help-manual").clicked()
            tryCompare(saveRequests, "count", 1, 30000)
            compare(saveRequests.signalArguments[0][2], data.name)
            const path = testFiles.scratchPath(data.name)
            FileDialogRequests.answer(saveRequests.signalArguments[0][0], [path])
            tryVerify(() => testFiles.exists(path), 10000)
            const snack = findChild(findChild(host.Window.contentItem, "message-host"), "snack-bar-text")
            tryCompare(snack, "text", L10n.msg.helpManualSaved(path))
        }

        function test_brokenHelpShowsItsFailureAndTheManualWritesNothing() {
            testFiles.useHelpFolder(Qt.resolvedUrl("data/broken-help").toString().replace("file://", ""))
            frame.width = 1000
            const screen = createTemporaryObject(screenComponent, frame, { router: router })
            tryCompare(screen.model, "failed", true)
            verify(findChild(screen, "help-error").visible)
            findChild(screen, "help-manual").clicked()
            const snack = findChild(findChild(host.Window.contentItem, "message-host"), "snack-bar-text")
            tryVerify(() => snack.text.startsWith(L10n.msg.helpManualFailed("")))
            compare(saveRequests.count, 0)
        }

        function test_settingsManualRowSavesTheManual() {
            testFiles.useHelpFolder("")
            const settings = createTemporaryObject(settingsComponent, frame)
            const row = findChild(settings, "settings-manual")
            verify(row)
            compare(row.title, L10n.helpManual)
            compare(row.subtitle, L10n.helpManualHint)
            row.clicked()
            tryCompare(saveRequests, "count", 1, 30000)
            FileDialogRequests.answer(saveRequests.signalArguments[0][0], [])
            // A cancelled dialog leaves no message behind.
            const snack = findChild(findChild(host.Window.contentItem, "message-host"), "snack-bar")
            tryCompare(snack, "visible", false)
        }
    }
}
