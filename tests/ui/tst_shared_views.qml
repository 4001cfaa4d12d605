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

    Component {
        id: meterComponent
        MeterBar { width: 200; height: 6 }
    }
    Component {
        id: pillComponent
        LocationPill {}
    }

    Component {
        id: smallViews
        Column {
            width: 400
            SectionHeader { width: 400; title: "Shelves" }
            StatTile { label: "Copies"; value: 12345; iconName: "album" }
            SearchLauncher { width: 300 }
            AsyncView { width: 400; height: 200; error: "Offline" }
            CoverPlaceholder { width: 96; height: 96; seed: "Blue Train" }
        }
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

        function test_meterBarClampsAndTurnsRedWhenOverfull() {
            const meter = createTemporaryObject(meterComponent, root, { value: 1.2 })
            const fill = findChild(meter, "meter-fill")
            compare(fill.width, 200)
            compare(fill.color, Qt.color("#D64545"))
            meter.value = 0.5
            compare(fill.width, 100)
            compare(fill.color, Theme.colors.primary)
            meter.barColor = "#2E9E5B"
            meter.value = 1.5
            compare(fill.color, Qt.color("#2E9E5B"))
            meter.value = -1
            compare(fill.width, 0)
        }

        function test_locationPillWithAndWithoutLocation() {
            const pill = createTemporaryObject(pillComponent, root, { label: "Shelf A", detail: "3" })
            const position = findChild(pill, "location-pill-position")
            verify(position.visible)
            compare(position.text, " · 3")
            compare(pill.shelfColor, Qt.color("#E8603C"))
            pill.argb = 0xFF3A7BD5
            compare(pill.shelfColor, Qt.color("#3A7BD5"))
            pill.label = ""
            verify(!position.visible)
        }

        function test_smallViewsShowTheirTexts() {
            const views = createTemporaryObject(smallViews, root)
            verify(views)
            compare(views.children[1].contentItem.children[1].text, Number(12345).toLocaleString(Qt.locale(L10n.localeName), "f", 0))
            compare(views.children[2].contentItem.children[1].text, L10n.searchCollectionHint)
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
