import QtQuick
import QtTest
import Quorvale

// On an installation that lacks a module the toolkit's file dialog imports, every dialog request
// fails with a message in the interface language; the application keeps running and nothing typed
// is lost.
Journeys {
    name: "DialogUnavailable"

    function initTestCase() {
        journey.breakModule("Qt.labs.folderlistmodel", "FolderListModel")
    }

    function test_aDialogThatCannotBeBuiltIsAMessage() {
        const app = openWindow()
        item("intro-screen", 10000)
        click("intro-skip")
        gone("intro-screen")

        click("sidebar-collection")
        click("collection-add")
        type("form-title", "Typed before the photo")
        click("form-add-photo")
        expectMessage(L10n.fileDialogUnavailable)
        compare(item("form-title").text, "Typed before the photo")

        click("form-back")
        gone("form-screen")
        click("sidebar-settings")
        click("export-json")
        expectMessage(L10n.msg.settingsExportFailed(L10n.fileDialogUnavailable))
        click("import-csv")
        expectMessage(L10n.msg.settingsImportFailed(L10n.fileDialogUnavailable))
        verify(window.visible)
    }
}
