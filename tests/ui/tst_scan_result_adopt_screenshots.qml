import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the result page (hits with the ambiguity hint and the owned-edition banner) and of
// the adopt page in scan and store mode, at both window sizes, in English, German and Japanese.
// Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Rectangle {
    id: root
    width: 1360
    height: 880
    color: Theme.colors.surface

    Router { id: router }

    Component {
        id: resultComponent
        ScanResultScreen { anchors.fill: parent }
    }
    Component {
        id: adoptComponent
        AdoptScreen { anchors.fill: parent }
    }

    TestCase {
        name: "ScanResultAdoptScreenshots"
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
        function hits() {
            return [{id: "1234567", title: "Night Ferry", artist: "Harbour Lights", label: "Harbour Records",
                     catno: "HR 1001", year: 1977, country: "DE", media: "vinyl"},
                    {id: "2345678", title: "Night Ferry", artist: "Harbour Lights", label: "Amiga",
                     catno: "8 55 123", year: 1981, country: "DE", media: "vinyl"},
                    {id: "3456789", title: "Night Ferry (Remastered)", artist: "Harbour Lights", year: 2004, media: "cd"}]
        }
        function start(language) {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
            ScanFixture.useCatalogues(App, true)
            ScanFixture.price(App, 24)
            ScanFixture.release("discogs", "1234567", {title: "Night Ferry", artist: "Harbour Lights", label: "Harbour Records",
                                                      catno: "HR 1001", year: 1977, country: "DE", barcode: code,
                                                      discogsId: 1234567, tracks: 6})
            AppLanguage.apply(language)
            router.reset("/scan/result")
        }
        function cleanup() {
            AppLanguage.apply("en")
            resize([1360, 880])
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            const lang = data.language
            start(lang)
            ScanFixture.own(App, {title: "Night Ferry", artist: "Harbour Lights", barcode: code, year: 1977})
            ScanFixture.hits("discogs", "barcode:" + code, hits())
            ScanFixture.scan(App, code)
            for (const size of [[1360, 880], [820, 600]]) {
                resize(size)
                const result = createTemporaryObject(resultComponent, root, {router: router})
                tryVerify(() => !result.model.busy && result.model.total === 3 && result.model.duplicate !== null, 10000)
                save(root, "result-" + size[0] + "-" + lang + ".png")
                result.destroy()
            }

            for (const store of [false, true]) {
                ScanFixture.storeMode(App, store)
                ScanFixture.scan(App, code)
                const probe = createTemporaryObject(resultComponent, root, {router: router, visible: false})
                tryVerify(() => !probe.model.busy && probe.model.total === 3, 10000)
                ScanFixture.select(App, 0)
                for (const size of [[1360, 880], [820, 600]]) {
                    resize(size)
                    const adopt = createTemporaryObject(adoptComponent, root, {router: router})
                    tryVerify(() => adopt.model.hasRelease && !adopt.model.busy, 10000)
                    tryVerify(() => adopt.model.market && adopt.model.market.state === "price", 5000)
                    if (store)
                        adopt.model.storePrice = "30"
                    save(root, "adopt-" + (store ? "store" : "scan") + "-" + size[0] + "-" + lang + ".png")
                    adopt.destroy()
                }
                probe.destroy()
            }
        }
    }
}
