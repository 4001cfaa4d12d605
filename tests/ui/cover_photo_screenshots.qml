import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the result page for generated photos of covers on a table, read by the host's own
// vision plugin, in English and German. It only takes pictures, so its name keeps it out of the Qt
// Quick test suite; run it by itself under xvfb-run, with QUORVALE_SCREENSHOT_DIR naming a folder and
// QUORVALE_COVER_PHOTOS the photos' folder (bench/support/make_cover_photos.py):
//   test_ui -input tests/ui/cover_photo_screenshots.qml -import <build>/bin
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

    TestCase {
        name: "CoverPhotoScreenshots"
        when: windowShown

        function cleanup() {
            ScanFixture.realReader = false
            AppLanguage.apply("en")
        }

        function test_pictures_data() {
            const rows = []
            for (const photo of ["photo_04.jpg", "photo_09.jpg"])
                for (const language of ["en", "de"])
                    rows.push({tag: photo + "-" + language, photo: photo, language: language})
            return rows
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "" || TestEnvironment.coverPhotoDir === "")
                skip("no screenshot or photo folder")
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.realReader = true
            ScanFixture.install(App)
            AppLanguage.apply(data.language)
            router.reset("/scan/result")
            ScanFixture.photoFile(App, TestEnvironment.coverPhotoDir + "/" + data.photo)
            const result = createTemporaryObject(resultComponent, root, {router: router})
            tryVerify(() => !result.model.busy && !result.model.searching, 60000)
            waitForRendering(root)
            wait(400)
            grabImage(root).save(TestEnvironment.screenshotDir + "/result-" + data.photo.replace(".jpg", "") + "-"
                                 + data.language + ".png")
        }
    }
}
