import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the support sections and the own-app dialog as the settings screen shows them.
// Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run for real shadows.
Rectangle {
    id: root
    width: 720
    height: 640
    color: Theme.colors.surface

    ColumnLayout {
        id: page
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8

        Label {
            text: L10n.settingsSectionSupport
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colors.primary
            Layout.leftMargin: 16
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: tips.implicitHeight
            radius: Theme.radius
            color: Theme.colors.surfaceContainerLow
            border.color: Theme.colors.outlineVariant
            TipSection { id: tips; width: parent.width }
        }
        Label {
            text: L10n.settingsSectionMoreApps
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: Theme.colors.primary
            Layout.topMargin: 16
            Layout.leftMargin: 16
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: apps.implicitHeight + feedback.implicitHeight
            radius: Theme.radius
            color: Theme.colors.surfaceContainerLow
            border.color: Theme.colors.outlineVariant
            OwnAppsSection { id: apps; width: parent.width }
            FeedbackTile { id: feedback; width: parent.width; anchors.top: apps.bottom }
        }
        Item { Layout.fillHeight: true }
    }

    TestCase {
        name: "SupportScreenshots"
        when: windowShown

        function save(name) {
            if (TestEnvironment.screenshotDir === "")
                return
            const image = grabImage(root)
            image.save(TestEnvironment.screenshotDir + "/" + name)
        }

        function test_tipSectionAndDialog() {
            waitForRendering(root)
            verify(findChild(tips, "tip-paypal").visible)
            save("tip-section.png")

            mouseClick(findChild(apps, "own-app-lyrafold"))
            const dialog = findChild(apps, "own-app-dialog-lyrafold")
            tryCompare(dialog, "opened", true)
            waitForRendering(root)
            wait(200)
            save("own-app-dialog.png")
            dialog.close()
            tryCompare(dialog, "visible", false)
        }
    }
}
