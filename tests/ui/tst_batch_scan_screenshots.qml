import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the batch scan screen while choosing (a record added a moment ago, three
// candidates, one catalogue still answering, a run list with an added and a skipped item) at both
// window sizes, and waiting for the next item, in English, German and Japanese. Saved only when
// QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Rectangle {
    id: root
    width: 1360
    height: 880
    color: Theme.colors.surface

    Component {
        id: screenComponent
        BatchScanScreen {}
    }

    TestCase {
        name: "BatchScanScreenshots"
        when: windowShown

        readonly property string code: "4006381333931"

        function save(item, name) {
            waitForRendering(item)
            wait(400)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function resize(size) {
            root.width = size[0]
            root.height = size[1]
            root.Window.window.width = size[0]
            root.Window.window.height = size[1]
        }
        function typeText(text) {
            for (const ch of text)
                keyClick(ch)
        }
        function scan(screen, barcode) {
            const field = findChild(screen, "barcode-input")
            tryVerify(() => field.activeFocus, 3000)
            typeText(barcode)
            keyClick(Qt.Key_Return)
            tryCompare(screen.model, "phase", "choose", 5000)
            tryVerify(() => findChild(screen, "batch-choose").activeFocus, 3000)
        }
        function cleanup() {
            AppLanguage.apply("en")
            resize([1360, 880])
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        // A fresh run for each window size: the previous size's catalogue answer, held back on
        // purpose, belongs to the application run that ends here and keeps nothing waiting.
        function start(lang) {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.reset()
            ScanFixture.install(App)
            AppLanguage.apply(lang)
            ScanFixture.hits("discogs", "barcode:" + code, [
                {id: "1234567", title: "Night Ferry", artist: "Harbour Lights", year: 1977, label: "Harbour Records"},
                {id: "2", title: "Night Ferry", artist: "Harbour Lights", year: 1981},
                {id: "3", title: "Night Ferry (Remastered)", artist: "Harbour Lights", year: 2009}])
            ScanFixture.hits("discogs", "barcode:5012345678900", [{id: "9", title: "Blue Hours", artist: "Anna Vale"}])
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            const lang = data.language
            for (const size of [[1360, 880], [820, 600]]) {
                start(lang)
                resize(size)
                const screen = createTemporaryObject(screenComponent, root, {width: size[0], height: size[1]})
                tryCompare(screen.model, "phase", "ready")
                save(screen, "batch-ready-" + lang + "-" + size[0] + ".png")
                // One record added, one skipped, then the same record again while a catalogue still answers.
                scan(screen, code)
                keyClick(Qt.Key_Return)
                tryCompare(screen.model.runList, "entryCount", 1, 5000)
                scan(screen, "5012345678900")
                keyClick(Qt.Key_Escape)
                tryCompare(screen.model, "phase", "ready")
                ScanFixture.hits("musicBrainz", "barcode:" + code, [], 60000)
                scan(screen, code)
                save(screen, "batch-choose-" + lang + "-" + size[0] + ".png")
                keyClick(Qt.Key_Escape)
                tryCompare(screen.model, "phase", "ready")
                screen.destroy()
            }
        }
    }
}
