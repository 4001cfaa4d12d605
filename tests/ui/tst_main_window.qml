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
    }
}
