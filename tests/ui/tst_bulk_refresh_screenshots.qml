import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the settings' data section with the bulk refresh at rest and running, and of the
// banner, in three languages at the section's wide and narrow widths. Saved only when
// QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run for real shadows.
Rectangle {
    id: root
    width: 808
    height: 420
    color: Theme.colors.surface

    ColumnLayout {
        id: page
        x: 24
        y: 8
        width: root.width - 48
        spacing: 16

        BulkRefreshBanner {
            id: banner
            controller: bulkRefreshFixture.controller // qmllint disable unqualified
            Layout.fillWidth: true
        }
        SettingsSection {
            title: L10n.settingsSectionData
            helpTopic: "import_export"
            Layout.fillWidth: true
            BulkRefreshTile {
                id: tile
                controller: bulkRefreshFixture.controller // qmllint disable unqualified
                Layout.fillWidth: true
            }
        }
    }

    TestCase {
        name: "BulkRefreshScreenshots"
        when: windowShown

        function save(name) {
            if (TestEnvironment.screenshotDir === "")
                return
            waitForRendering(root)
            grabImage(root).save(TestEnvironment.screenshotDir + "/" + name)
        }

        function test_dataSection_data() {
            const rows = []
            for (const lang of ["en", "de", "ja"])
                for (const width of [808, 568])
                    rows.push({tag: lang + "-" + width, lang: lang, width: width})
            return rows
        }
        function test_dataSection(data) {
            AppLanguage.apply(data.lang)
            root.width = data.width
            bulkRefreshFixture.reset(100)
            tile.model.count()
            tryCompare(tile.model, "startEnabled", true)
            save("bulk-refresh-rest-" + data.tag + ".png")

            bulkRefreshFixture.hold()
            tile.model.start()
            tryCompare(bulkRefreshFixture, "waiting", 1)
            for (let i = 0; i < 3; ++i) {
                bulkRefreshFixture.releaseOne()
                tryCompare(tile.model, "done", i + 1)
                tryCompare(bulkRefreshFixture, "waiting", 1)
            }
            verify(banner.visible)
            save("bulk-refresh-running-" + data.tag + ".png")

            tile.model.cancel()
            bulkRefreshFixture.releaseAll()
            tryCompare(tile.model, "running", false)
            tryVerify(() => tile.model.hasLastResult && tile.model.startEnabled)
            save("bulk-refresh-last-run-" + data.tag + ".png")
            AppLanguage.apply("en")
        }
    }
}
