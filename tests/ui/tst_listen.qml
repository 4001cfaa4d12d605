import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The listen sheet and the playable tracklist over a fake music library and preview audio, with
// the real preview service asking a local stub of the online service. With
// QUORVALE_SCREENSHOT_DIR set, pictures of both are saved in English, German and Japanese.
Rectangle {
    id: host
    width: 820
    height: 760
    color: Theme.colors.surface

    // The pages' query; a value of the query type is filled field by field.
    property listenQuery harbour
    readonly property var lines: [
        { position: "A1", title: "Harbour Lights", durationSec: 187 },
        { position: "A2", title: "Low Water", artist: "Night Ferry feat. Ada", durationSec: 201 },
        { position: "B1", title: "Tide Tables", durationSec: 242 },
        { position: "B2", title: "Last Ferry", durationSec: 305 }
    ]

    Component {
        id: tracklistComponent
        Flickable {
            property alias list: content
            anchors.fill: parent
            contentHeight: content.implicitHeight + 48
            PlayableTracklist {
                id: content
                x: 24
                y: 24
                width: parent.width - 48
            }
        }
    }
    Component {
        id: settingsComponent
        SettingsScreenModel { app: App }
    }

    Component.onCompleted: {
        harbour.artist = "Night Ferry"
        harbour.title = "Harbour Lights"
    }

    TestCase {
        id: test
        name: "Listen"
        when: windowShown

        property var sheet: null

        function init() {
            AppLanguage.apply("en")
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            tryCompare(App.settings, "loaded", true, 5000)
            ListeningFakes.reset()
            ListeningFakes.install(App)
            OpenedLinks.clear()
        }
        function cleanup() {
            if (sheet)
                sheet.close()
            tryVerify(() => !sheet, 3000, "the sheet is gone after closing")
            ListeningFakes.releaseAlbums()
        }

        // Items of popups, loaders, lists and flickables, by key.
        function find(root, key) {
            if (!root)
                return null
            if (root.objectName === key)
                return root
            const kids = []
            if (root.contentItem && root.contentItem !== root)
                kids.push(root.contentItem)
            for (let i = 0; root.children && i < root.children.length; ++i)
                kids.push(root.children[i])
            for (const kid of kids) {
                const found = find(kid, key)
                if (found)
                    return found
            }
            return null
        }
        function shown(key) {
            const item = find(sheet, key)
            return item !== null && item.visible
        }
        function openSheet(query) {
            sheet = Listen.showListenSheet(host, query)
            verify(sheet)
            sheet.closed.connect(() => { test.sheet = null })
            tryCompare(sheet, "opened", true)
            return sheet
        }
        function save(item, name) {
            if (TestEnvironment.screenshotDir === "")
                return
            waitForRendering(item)
            wait(250)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function previewTracks(withSecondPreview) {
            return ListeningFakes.previewAlbum("Night Ferry", "Harbour Lights", [
                { title: "Harbour Lights", preview: "https://audio.example/1.m4a" },
                { title: "Low Water", preview: withSecondPreview ? "https://audio.example/2.m4a" : "" },
                { title: "Tide Tables", preview: "https://audio.example/3.m4a" }
            ])
        }
        function chooseServices(names) {
            const settings = createTemporaryObject(settingsComponent, host)
            for (const name of names)
                settings.streaming.setService(name, true)
            tryVerify(() => settings.streaming.services.length === names.length)
        }

        function test_allowingAccessSearchesAndShowsTheAlbumWithoutReopening() {
            ListeningFakes.access = "notDetermined"
            ListeningFakes.holdAlbums = true
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights"])
            openSheet(harbour)
            compare(find(sheet, "listen-query").text, "Night Ferry – Harbour Lights")
            tryVerify(() => shown("listen-library-access"))
            verify(!shown("listen-album-musicLibrary"))

            find(sheet, "listen-library-access").clicked()
            tryVerify(() => ListeningFakes.log.indexOf("requestAccess") >= 0)
            tryVerify(() => !shown("listen-library-access"))
            const section = find(sheet, "listen-library-body")
            tryVerify(() => section.visible && section.phase === "loading", 3000, "searching the library")
            ListeningFakes.releaseAlbums()
            tryVerify(() => shown("listen-album-musicLibrary"))
            verify(find(sheet, "listen-album-caption").text.endsWith("1 track in your library"),
                   find(sheet, "listen-album-caption").text)
        }

        function test_accessStatesDecideTheLibrarySection() {
            const cases = [
                { access: "unsupported", section: false, key: "" },
                { access: "denied", section: true, key: "listen-library-denied" },
                { access: "restricted", section: true, key: "listen-library-denied" },
                { access: "authorized", section: true, key: "listen-library-none" }
            ]
            for (const c of cases) {
                ListeningFakes.access = c.access
                ListeningFakes.install(App)
                openSheet({ artist: "", title: "Unknown Pleasures " + c.access, barcode: "" })
                compare(find(sheet, "listen-query").text, "Unknown Pleasures " + c.access,
                        "a blank artist shows the title alone")
                tryVerify(() => shown("listen-online-none"), 5000, c.access)
                tryCompare(find(sheet, "listen-library-section"), "visible", c.section, 3000, c.access)
                if (c.key !== "")
                    tryVerify(() => shown(c.key), 3000, c.access)
                // The other services are offered even when nothing was found anywhere.
                for (const label of ["Apple Music", "YouTube", "YouTube Music", "Spotify"])
                    verify(shown("listen-link-" + label), label)
                sheet.close()
                tryVerify(() => !sheet)
            }
        }

        function test_albumsCaptionsAndPlayback() {
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights", "Low Water"])
            ListeningFakes.previewAnswer = previewTracks(false)
            openSheet(harbour)
            tryVerify(() => shown("listen-album-musicLibrary") && shown("listen-album-appleMusic"), 5000)
            const library = find(sheet, "listen-album-musicLibrary")
            const online = find(sheet, "listen-album-appleMusic")
            verify(find(library, "listen-album-caption").text.endsWith("2 tracks in your library"))
            verify(find(online, "listen-album-caption").text.endsWith("Closest match – please check"))
            verify(find(online, "apple-music-credit").visible)
            verify(!find(library, "apple-music-credit").visible)

            const first = find(sheet, "listen-play-appleMusic-100")
            const withoutPreview = find(sheet, "listen-play-appleMusic-101")
            const libraryTrack = find(sheet, "listen-play-musicLibrary-album-1-2")
            verify(first.enabled)
            verify(!withoutPreview.enabled, "a track without a preview address cannot play")
            compare(first.tooltip, "Play preview")
            compare(libraryTrack.tooltip, "Play")

            first.clicked()
            tryCompare(first, "playing", true)
            compare(first.tooltip, "Stop")
            verify(ListeningFakes.log.indexOf("previewPlay https://audio.example/1.m4a") >= 0)
            libraryTrack.clicked()
            tryCompare(libraryTrack, "playing", true)
            compare(first.playing, false, "a second track stops the first")
            verify(ListeningFakes.log.indexOf("play album-1/album-1-2") >= 0)

            const before = ListeningFakes.log.length
            find(sheet, "listen-close").clicked()
            tryVerify(() => !sheet)
            tryVerify(() => ListeningFakes.log.slice(before).indexOf("stop") >= 0, 3000, "closing stops the player")
        }

        function test_aReleaseFoundByBarcodeIsTheSameRelease() {
            ListeningFakes.previewAnswer = previewTracks(true)
            openSheet({ artist: "Night Ferry", title: "Harbour Lights", barcode: "4006381333142" })
            tryVerify(() => shown("listen-album-appleMusic"), 5000)
            verify(find(find(sheet, "listen-album-appleMusic"), "listen-album-caption").text
                   .endsWith("Same release (barcode)"))
            compare(ListeningFakes.previewRequests, 1)
            find(find(sheet, "listen-album-appleMusic"), "apple-music-link").clicked()
            tryCompare(OpenedLinks.urls, "length", 1)
            compare(OpenedLinks.urls[0], "https://music.example/album/1440857781")
        }

        function test_failuresStayInsideTheirSection() {
            ListeningFakes.previewAnswer = "<html>busy</html>"
            OpenedLinks.answer = false
            openSheet(harbour)
            tryVerify(() => shown("listen-online-error"), 5000)
            verify(find(sheet, "listen-online-error").text.startsWith("Online search failed: 127.0.0.1 unreachable ("))
            tryVerify(() => shown("listen-library-none"))
            find(sheet, "listen-link-Spotify").clicked()
            tryVerify(() => {
                const snack = find(findChild(host.Window.contentItem, "message-host"), "snack-bar-text")
                return snack !== null && snack.text === "Couldn’t open link"
            }, 3000)
        }

        function test_findPreviewsIsOfferedOnlyWhileLinesLackASound() {
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights", "Low Water"])
            ListeningFakes.previewDelay = 300
            const view = createTemporaryObject(tracklistComponent, host)
            view.list.query = harbour
            view.list.tracks = ListeningFakes.tracks(lines)
            const list = view.list
            tryCompare(list.model, "sourceText", "From your library")
            verify(find(list, "track-play-0").visible)
            verify(!find(list, "track-play-2").visible)
            verify(find(list, "tracklist-open-library").visible)
            const findPreviews = find(list, "tracklist-find-previews")
            verify(findPreviews.visible)

            findPreviews.clicked()
            compare(findPreviews.enabled, false, "disabled while it searches")
            tryCompare(list.model, "searchingOnline", false, 5000)
            compare(list.model.sourceText, "From your library")
            verify(!findPreviews.visible, "a finished search is not offered again")

            // Every line matched from the library: nothing to find.
            ListeningFakes.reset()
            ListeningFakes.install(App)
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights",
                                           ["Harbour Lights", "Low Water", "Tide Tables", "Last Ferry"])
            const full = createTemporaryObject(tracklistComponent, host)
            full.list.query = harbour
            full.list.tracks = ListeningFakes.tracks(lines)
            tryCompare(full.list.model, "sourceText", "From your library")
            verify(!find(full.list, "tracklist-find-previews").visible)
        }

        function test_aRebuildKeepsResultsUntilATitleChanges() {
            ListeningFakes.previewAnswer = previewTracks(true)
            const view = createTemporaryObject(tracklistComponent, host)
            const list = view.list
            list.query = harbour
            list.tracks = ListeningFakes.tracks(lines)
            tryVerify(() => list.model.findPreviewsOffered)
            list.model.findPreviews()
            tryCompare(list.model, "sourceText", "From Apple Music (30 s)", 5000)
            verify(find(list, "apple-music-credit").visible)
            compare(ListeningFakes.previewRequests, 2)

            const same = lines.map(line => Object.assign({}, line, { durationSec: 100 }))
            list.tracks = ListeningFakes.tracks(same)
            list.query = host.harbour // an equal copy
            wait(50)
            compare(list.model.sourceText, "From Apple Music (30 s)", "equal titles keep the results")
            verify(find(list, "track-play-0").visible)

            const changed = same.slice()
            changed[3] = Object.assign({}, same[3], { title: "Last Ferry Home" })
            list.tracks = ListeningFakes.tracks(changed)
            tryCompare(list.model, "previewsMatched", false)
            compare(list.model.sourceText, "")
            verify(list.model.findPreviewsOffered, "a changed title starts over")
        }

        function test_anAlbumAddedInTheBackgroundIsFoundOnReturn() {
            const view = createTemporaryObject(tracklistComponent, host)
            view.list.query = harbour
            view.list.tracks = ListeningFakes.tracks(lines)
            tryVerify(() => ListeningFakes.log.indexOf("albums") >= 0)
            wait(50)
            verify(!find(view.list, "track-play-0").visible)
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights", "Low Water", "Tide Tables"])
            ListeningFakes.returnToApp()
            tryVerify(() => find(view.list, "track-play-0").visible, 3000)
            compare(view.list.model.sourceText, "From your library")
        }

        function test_fewMatchesWarnAndOpenInMusicShowsTheAlbum() {
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights", "Other Song", "Something Else"])
            const view = createTemporaryObject(tracklistComponent, host)
            view.list.query = harbour
            view.list.tracks = ListeningFakes.tracks(lines)
            tryVerify(() => find(view.list, "tracklist-mismatch").visible)
            compare(view.list.model.mismatch,
                    "Only 1 of 4 tracks match “Harbour Lights” (Library). Is this entry’s tracklist correct?")
            find(view.list, "track-play-0").clicked()
            tryCompare(find(view.list, "track-play-0"), "playing", true)
            find(view.list, "tracklist-open-library").clicked()
            tryVerify(() => ListeningFakes.log.indexOf("open album-1") >= 0)
            const log = ListeningFakes.log
            verify(log.lastIndexOf("stop") > log.indexOf("play album-1/album-1-1")
                   && log.lastIndexOf("stop") < log.indexOf("open album-1"), "the player stops before the album opens")
            tryCompare(find(view.list, "tracklist-open-library"), "enabled", true)
        }

        function test_screenshotsInThreeLanguages() {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            chooseServices(["appleMusic", "spotify", "youtubeMusic"])
            ListeningFakes.setLibraryAlbum("Night Ferry", "Harbour Lights", ["Harbour Lights", "Low Water"])
            ListeningFakes.previewAnswer = previewTracks(true)
            for (const language of ["en", "de", "ja"]) {
                AppLanguage.apply(language)
                const view = createTemporaryObject(tracklistComponent, host)
                view.list.query = harbour
                view.list.tracks = ListeningFakes.tracks(lines)
                tryVerify(() => view.list.model.findPreviewsOffered, 3000)
                view.list.model.findPreviews()
                tryVerify(() => view.list.model.previewsMatched, 5000)
                find(view.list, "track-play-0").clicked()
                save(host, "tracklist-" + language + ".png")
                view.destroy()

                openSheet(harbour)
                tryVerify(() => shown("listen-album-musicLibrary") && shown("listen-album-appleMusic"), 5000)
                find(sheet, "listen-play-appleMusic-100").clicked()
                save(host, "listen-sheet-" + language + ".png")
                sheet.close()
                tryVerify(() => !sheet)
            }
            AppLanguage.apply("en")
        }
    }
}
