import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

Item {
    id: root
    width: 600
    height: 400

    Component {
        id: labelComponent
        AdaptiveLabel { forms: AdaptiveLabelForms.pair("Shelving plan", "Plan"); font.pixelSize: 14 }
    }
    Component {
        id: creditComponent
        DiscogsCredit { releaseId: 249504 }
    }
    Component {
        id: qrComponent
        QrCodeImage { text: "https://lyrafold.app"; label: "Lyrafold" }
    }

    TestCase {
        name: "SharedViews"
        when: windowShown

        function test_adaptiveLabelPicksTheFormThatFits() {
            const label = createTemporaryObject(labelComponent, root)
            compare(label.text, "Shelving plan")
            const full = label.implicitWidth
            label.width = full
            compare(label.text, "Shelving plan")
            label.width = full - 2
            compare(label.text, "Plan")
            label.width = 5
            compare(label.text, "Plan")
            verify(label.truncated)
        }

        function test_discogsCreditOpensTheReleasePage() {
            OpenedLinks.clear()
            const credit = createTemporaryObject(creditComponent, root)
            compare(credit.objectName, "discogs-credit")
            compare(credit.text, "Data provided by Discogs.")
            mouseClick(credit)
            tryCompare(OpenedLinks, "urls", ["https://www.discogs.com/release/249504"])
        }

        function test_qrCodeImageIsOneLabelledImage() {
            const qr = createTemporaryObject(qrComponent, root)
            compare(qr.width, 104)
            compare(qr.height, 104)
            compare(qr.modulesPerSide, 25)
            compare(qr.Accessible.name, "Lyrafold")
        }
    }
}
