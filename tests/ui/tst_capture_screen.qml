import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The capture screen over a real scan session with scripted catalogues, picture reader, cameras
// and file dialog: which capture controls show, barcodes valid and not, dropped files, the
// back-cover prompt, Cancel by step, and the mobile apps card.
Item {
    id: root
    width: 1000
    height: 900

    Router { id: router }

    Component {
        id: captureComponent
        CaptureScreen { anchors.fill: parent }
    }
    // Stands for the navigator's page, which is given the focus once the page is laid out.
    Component {
        id: pageComponent
        FocusScope {
            readonly property alias screen: pageScreen
            anchors.fill: parent
            CaptureScreen { id: pageScreen; anchors.fill: parent }
        }
    }
    Component {
        id: formComponent
        ReleaseFormScreen { anchors.fill: parent }
    }

    SignalSpy { id: results; signalName: "resultReady" }
    SignalSpy { id: manual; signalName: "manualEntryRequested" }

    TestCase {
        name: "CaptureScreen"
        when: windowShown

        property var screen: null
        readonly property string code: "4006381333931"

        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
        }
        function init() {
            ScanFixture.reset()
            router.reset("/")
            results.clear()
            manual.clear()
        }
        function cleanup() {
            AppLanguage.apply("en")
            root.width = 1000
            root.height = 900
            if (screen)
                screen.destroy()
            screen = null
        }

        function open(storeMode) {
            router.push(storeMode ? "/store" : "/scan")
            screen = createTemporaryObject(captureComponent, root, {router: router, routeArgs: {storeMode: storeMode === true}})
            verify(screen)
            results.target = screen.model
            manual.target = screen.model
            wait(50) // the reset scheduled after the first frame
            return screen
        }
        function shown(name) {
            const item = findChild(screen, name)
            return item !== null && item.visible
        }
        function hit(id, title, extra) {
            return Object.assign({id: id, title: title, artist: "Harbour Lights", score: 0.9}, extra || {})
        }
        function submitBarcode(text) {
            const field = findChild(screen, "barcode-input")
            field.forceActiveFocus()
            field.text = text
            keyClick(Qt.Key_Return)
        }

        function test_captureControlsFollowTheCameraList_data() {
            return [
                {tag: "no camera", cameras: "none", tiles: false},
                {tag: "list still loading", cameras: "loading", tiles: true},
                {tag: "one camera", cameras: "one", tiles: true},
            ]
        }
        function test_captureControlsFollowTheCameraList(data) {
            ScanFixture.cameras = data.cameras
            open()
            if (data.cameras === "none")
                tryVerify(() => !shown("capture-tiles"), 3000)
            else
                wait(200)
            verify(shown("capture-dropzone"))
            compare(shown("capture-tiles"), data.tiles)
            compare(shown("capture-barcode"), data.tiles)
            compare(shown("capture-photo"), data.tiles)
            compare(shown("capture-library"), false)
            verify(shown("mobile-apps-card"))
            verify(shown("capture-batch"))
            verify(!shown("store-intro"))
            compare(findChild(screen, "capture-heading").text, L10n.captureTitle)
        }

        // The barcode field takes the focus at once, for a scanner, yet the page opens at its top,
        // also when the page is given the focus after it is laid out; a Tab to a field below the
        // visible part still brings it into view.
        function test_thePageOpensAtItsTopAndTabScrollsToAFieldBelow() {
            root.width = 820
            root.height = 600
            const page = createTemporaryObject(pageComponent, root)
            page.focus = false
            const list = findChild(page, "capture-list")
            const barcode = findChild(page, "barcode-input")
            const text = findChild(page, "capture-text")
            const bottomInList = item => item.mapToItem(list.contentItem, 0, item.height).y
            waitForRendering(page)
            tryVerify(() => bottomInList(barcode) > list.height, 3000, "the field lies below the visible part")
            page.forceActiveFocus()
            verify(barcode.activeFocus)
            wait(100)
            compare(list.contentY, 0)

            keyClick(Qt.Key_Tab)
            verify(text.activeFocus)
            tryVerify(() => bottomInList(text) <= list.contentY + list.height, 3000, "the next field is shown")
        }

        function test_storeModeHasItsIntroAndNoBatchOrAppsCard() {
            open(true)
            verify(shown("store-intro"))
            verify(!shown("capture-batch"))
            verify(!shown("mobile-apps-card"))
            compare(findChild(screen, "capture-heading").text, L10n.captureTitleStore)
            compare(screen.model.resultRoute, "/store/result")
        }

        function test_anInvalidBarcodeShowsItsErrorAndStartsNothing() {
            ScanFixture.hits("discogs", "barcode:" + code, [hit("1", "Night Ferry")])
            open()
            submitBarcode("12345")
            tryVerify(() => shown("capture-error"))
            compare(findChild(screen, "capture-error").contentItem.children[0].text, "Invalid barcode: 12345")
            compare(ScanFixture.calls, [])
            compare(findChild(screen, "barcode-input").text, "")

            // A valid code still held from before does not make a later invalid one search.
            submitBarcode(code)
            tryCompare(results, "count", 1, 5000)
            compare(router.location, "/scan/result")
            router.pop()
            const asked = ScanFixture.calls.length
            submitBarcode("12345")
            tryVerify(() => shown("capture-error"))
            wait(200)
            compare(ScanFixture.calls.length, asked)
            compare(results.count, 1)
        }

        function test_typedTextSearchesAndAnEmptyTextDoesNothing() {
            ScanFixture.hits("discogs", "text:Harbour Lights Night Ferry", [hit("1", "Night Ferry")])
            open()
            const field = findChild(screen, "capture-text")
            field.text = "   "
            mouseClick(findChild(screen, "capture-text-submit"))
            wait(100)
            compare(ScanFixture.calls, [])
            field.text = "  Harbour Lights Night Ferry "
            mouseClick(findChild(screen, "capture-text-submit"))
            tryCompare(results, "count", 1, 5000)
            verify(ScanFixture.calls.some(c => c.indexOf("text:") >= 0), ScanFixture.calls)
        }

        function test_aDropOfSeveralFilesGivesThemAllToTheScan() {
            ScanFixture.photoText = ["MIDNIGHT HARBOUR"]
            ScanFixture.hits("discogs", "text:MIDNIGHT HARBOUR", [hit("1", "Midnight Harbour")])
            open()
            screen.model.dropFiles(ScanFixture.pictures(3))
            tryCompare(results, "count", 1, 10000)
            compare(ScanFixture.readPhotos, 2) // front and back; a third photo is not read
            verify(ScanFixture.calls.some(c => c.indexOf("text:") >= 0), ScanFixture.calls)
        }

        // The search of a barcode is still out when a cover file is dropped: the photo is read, the
        // slow answer is overtaken, and one result page opens for a search that includes the photo.
        function test_aFileDroppedDuringTheSearchIsScannedAfter() {
            ScanFixture.hits("discogs", "barcode:" + code, [hit("1", "Night Ferry")], 3000)
            ScanFixture.photoText = ["MIDNIGHT HARBOUR"]
            ScanFixture.hits("discogs", "text:MIDNIGHT HARBOUR", [hit("2", "Midnight Harbour")])
            open()
            submitBarcode(code)
            tryCompare(screen.model, "step", L10n.scanStepSearching, 3000)
            tryVerify(() => ScanFixture.calls.indexOf("discogs barcode:" + code) >= 0, 3000, "the first search is out")
            const asked = ScanFixture.calls.length
            screen.model.dropFiles(ScanFixture.pictures(1))
            tryCompare(ScanFixture, "readPhotos", 1, 5000)
            tryCompare(results, "count", 1, 10000)
            verify(ScanFixture.calls.length > asked, "a new search ran after the photo: " + ScanFixture.calls)
            verify(!screen.model.busy)
            compare(screen.model.error, "")
            compare(router.location, "/scan/result")
        }

        // The medium chosen here is stored as the preferred one: after a restart over the same data
        // folder a new screen starts with it.
        function test_thePreferredMediumSurvivesARestart() {
            const stored = () => testSql.text("SELECT value FROM app_settings WHERE key = 'scan.preferredMedia'")
            open()
            compare(screen.model.media, "vinyl")
            mouseClick(findChild(screen, "capture-media-cd"))
            compare(screen.model.media, "cd")
            tryVerify(() => stored() === "cd", 5000, "the choice is stored")
            screen.destroy()
            screen = null
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
            open()
            // The settings are read after the start; the screen shows the stored medium once they are.
            tryCompare(screen.model, "media", "cd", 5000)
            verify(findChild(screen, "capture-media-cd").isCurrent)
            // Back to the default for the other tests.
            screen.model.setMedia("vinyl")
            tryVerify(() => stored() === "vinyl", 5000)
        }

        function test_cancelDuringTheSearchOpensThePrefilledForm() {
            ScanFixture.hits("discogs", "barcode:" + code, [hit("1", "Night Ferry")], 3000)
            open()
            submitBarcode(code)
            tryCompare(screen.model, "step", L10n.scanStepSearching, 3000)
            // The language changes while the search runs: the step is still known as the search.
            AppLanguage.apply("de")
            mouseClick(findChild(screen, "busy-cancel"))
            compare(manual.count, 1)
            compare(router.location, "/add")
            const page = router.rootPages[router.rootPages.length - 1]
            compare(page.screen, "ReleaseFormScreen")
            const form = createTemporaryObject(formComponent, root, {router: router, routeArgs: page.args})
            tryCompare(form.model, "state", "ready", 5000)
            compare(findChild(form, "form-barcode").text, code)
            form.destroy()
        }

        function test_cancelWhileAPhotoIsAnalysedStays() {
            ScanFixture.photoDelayMs = 1500
            open()
            screen.model.dropFiles(ScanFixture.pictures(1))
            tryCompare(screen.model, "step", L10n.scanStepAnalyzing, 3000)
            mouseClick(findChild(screen, "busy-cancel"))
            compare(manual.count, 0)
            compare(router.location, "/scan")
            verify(!screen.model.busy)
        }

        function test_aCameraShotAsksForTheBackCover_data() {
            return [{tag: "skip", shoot: false, titles: [""]}, {tag: "shoot", shoot: true, titles: ["", "Photograph back cover"]}]
        }
        function test_aCameraShotAsksForTheBackCover(data) {
            ScanFixture.cameras = "one"
            ScanFixture.photoText = ["MIDNIGHT HARBOUR"]
            ScanFixture.hits("discogs", "text:MIDNIGHT HARBOUR", [hit("1", "Midnight Harbour")])
            open()
            tryVerify(() => shown("capture-photo"), 3000)
            mouseClick(findChild(screen, "capture-photo"))
            const prompt = findChild(screen, "back-prompt")
            tryCompare(prompt, "opened", true, 5000)
            mouseClick(findChild(prompt, data.shoot ? "back-prompt-shoot" : "back-prompt-skip"))
            tryCompare(results, "count", 1, 10000)
            compare(ScanFixture.shotTitles, data.titles)
            compare(ScanFixture.readPhotos, data.shoot ? 2 : 1)
        }

        function test_theMobileAppsCardLinksTheStoreThatHasTheEdition() {
            open()
            const card = findChild(screen, "mobile-apps-card")
            verify(findChild(card, "mobile-apps-qr-hint").visible)
            verify(findChild(card, "mobile-app-qr-app-store").visible)
            verify(findChild(card, "mobile-app-app-store").enabled)
            verify(!findChild(card, "mobile-app-qr-google-play").visible)
            verify(!findChild(card, "mobile-app-google-play").enabled)
            verify(findChild(card, "mobile-app-soon-google-play").visible)
            verify(!findChild(card, "mobile-app-soon-app-store").visible)
            const qr = findChild(card, "mobile-app-qr-app-store")
            compare(qr.text, "https://quorvale.app/mobile")
            compare(qr.label, "QR code for App Store")
        }

        function test_screenshots_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_screenshots(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            AppLanguage.apply(data.language)
            for (const size of [[1360, 880], [820, 600]]) {
                root.width = size[0]
                root.height = size[1]
                open()
                screen.model.submitBarcode("12345")
                tryVerify(() => shown("capture-error"))
                waitForRendering(screen)
                wait(300)
                grabImage(screen).save(TestEnvironment.screenshotDir + "/capture-" + data.language + "-" + size[0] + ".png")
                screen.destroy()
                screen = null
            }
            root.width = 1000
            root.height = 900
        }
    }
}
