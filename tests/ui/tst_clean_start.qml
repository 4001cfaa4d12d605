import QtQuick
import QtTest
import Quorvale

// The application starts in its window on a data folder that has been used before without a
// single QML warning: no binding loop, no missing property, no failed type.
TestCase {
    name: "CleanStart"

    Component {
        id: mainComponent
        Main {}
    }

    function test_startsWithoutAnyQmlWarning() {
        testFiles.useFreshDataFolder()
        App.start()
        tryCompare(App, "status", App.Ready, 10000)
        for (const [key, value] of [["ui.intro", "shown"], ["ui.theme", "dark"], ["ui.currency", "CHF"],
                                    ["device.name", "Studio"], ["sync.mode", "off"]])
            verify(testSql.run("INSERT OR REPLACE INTO app_settings (key, value) VALUES ('" + key + "', '" + value + "')"))

        failOnWarning(/.?/)
        const window = createTemporaryObject(mainComponent, null)
        verify(window)
        window.visible = true
        // The real start on the seeded folder, with the window already up.
        App.start()
        tryCompare(App, "status", App.Ready, 10000)
        tryVerify(() => findChild(window, "applicationContent").item !== null, 5000)
        const app = findChild(window, "applicationContent").item
        waitForRendering(window.contentItem)
        tryCompare(App.settings, "loaded", true, 5000)
        compare(App.settings.currency, "CHF")
        // Every section once, as a user clicking through the sidebar would see it.
        for (const branch of [1, 2, 3, 4, 1]) {
            app.router.showBranch(branch)
            waitForRendering(window.contentItem)
        }
        wait(300)
        window.visible = false
    }
}
