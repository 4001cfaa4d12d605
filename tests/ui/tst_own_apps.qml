import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: root
    width: 640
    height: 560

    Component {
        id: sectionComponent
        OwnAppsSection { width: 600 }
    }

    TestCase {
        name: "OwnApps"
        when: windowShown

        function init() { OpenedLinks.clear() }

        function openDialog() {
            const section = createTemporaryObject(sectionComponent, root)
            const row = findChild(section, "own-app-lyrafold")
            verify(row, "the section shows one row per app")
            mouseClick(row)
            const dialog = findChild(section, "own-app-dialog-lyrafold")
            verify(dialog)
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_entryShowsNameAndDescription() {
            const section = createTemporaryObject(sectionComponent, root)
            const row = findChild(section, "own-app-lyrafold")
            compare(row.title, "Lyrafold")
            compare(row.subtitle, L10n.ownAppLyrafoldDescription)
            verify(findChild(row, "app-icon-image").ready, "the bundled icon is drawn")
        }

        function test_dialogButtonsOpenTheirLinksAndLeaveItOpen() {
            const dialog = openDialog()
            const app = OwnApps.app("lyrafold")
            const store = findChild(dialog.contentItem, "own-app-store-lyrafold")
            compare(store.text, L10n.ownAppsViewInAppStore)
            compare(store.iconName, "apple")
            mouseClick(store)
            tryCompare(OpenedLinks, "urls", [app.appStore])

            const website = findChild(dialog.contentItem, "own-app-website-lyrafold")
            compare(website.text, L10n.ownAppsWebsite)
            mouseClick(website)
            tryCompare(OpenedLinks, "urls", [app.appStore, app.website])
            verify(dialog.opened)
            dialog.close()
        }

        function test_closeButtonClosesTheDialog() {
            const dialog = openDialog()
            const close = findChild(dialog.contentItem, "own-app-close")
            compare(close.text, L10n.commonClose)
            mouseClick(close)
            tryCompare(dialog, "visible", false)
            compare(OpenedLinks.urls, [])
        }
    }
}
