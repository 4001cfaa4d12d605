import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

TestCase {
    name: "MainWindow"

    Component {
        id: mainComponent
        Main {}
    }

    function test_titleAndStyle() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window !== null)
        compare(window.title, "Quorvale")
        compare(window.objectName, "mainWindow")
        // The start the window began opens the database on its own thread: the file ends only
        // after it has finished, so the program does not exit under it.
        tryVerify(() => App.status === App.Ready || App.status === App.Failed, 30000)
    }
}
