import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

TestCase {
    name: "Startup"

    Component {
        id: mainComponent
        Main {}
    }

    function test_unusableDatabaseShowsTheErrorScreenAndRetryRecovers() {
        // Windows of other tests may still hold the usual database open.
        testFiles.useFreshDataFolder()
        const path = testFiles.databasePath()
        // A folder where the database file belongs: no connection of an earlier start can
        // write it back into shape when it closes.
        verify(testFiles.removeFile(path))
        verify(testFiles.makeFolder(path))

        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        if (App.status !== App.Starting)
            App.start()
        tryCompare(App, "status", App.Failed, 10000)

        const title = findChild(window, "startupErrorTitle")
        verify(title !== null)
        compare(title.text, L10n.startupErrorTitle)
        const errorText = findChild(window, "startupErrorText")
        verify(errorText.text.length > 0)
        compare(findChild(window, "applicationContent").item, null)

        // The cause goes away; retry builds everything anew without restarting.
        verify(testFiles.removeFolder(path))
        findChild(window, "startupErrorRetry").clicked()
        tryCompare(App, "status", App.Ready, 10000)
        tryVerify(() => findChild(window, "applicationContent").item !== null)
        compare(findChild(window, "startupError"), null)
        verify(App.settings !== null)
    }
}
