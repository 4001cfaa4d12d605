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
        id: badgeComponent
        MediaBadge {}
    }
    Component {
        id: coverComponent
        CoverImage { size: 48; radius: 6 }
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

    // A page of 300 px showing 2,000: a field near the top, one further down, and a panel taller
    // than the page, each able to take the focus.
    Component {
        id: scrollingPage
        Flickable {
            id: page
            width: 300
            height: 300
            contentHeight: 2000
            FocusScroller { flickable: page }
            TextField { objectName: "top"; y: 40; width: 200; height: 40 }
            TextField { objectName: "lower"; y: 500; width: 200; height: 40 }
            FocusScope { objectName: "panel"; y: 1000; width: 280; height: 600; activeFocusOnTab: true }
        }
    }

    TestCase {
        name: "SharedViews"
        when: windowShown

        // Once the user has pressed a key, a control that takes the focus is brought into view
        // with 16 px around it, moving the page no further than needed; a panel taller than the
        // page shows its top.
        function test_focusScrollerShowsTheFocusedControl_data() {
            return [
                {tag: "below, short", from: 0, target: "lower", to: 500 + 40 + 16 - 300},
                {tag: "above", from: 800, target: "lower", to: 500 - 16},
                {tag: "already shown", from: 400, target: "lower", to: 400},
                {tag: "taller than the page, below", from: 0, target: "panel", to: 1000 - 16},
                {tag: "taller than the page, its middle shown", from: 1200, target: "panel", to: 1000 - 16},
                {tag: "back to the top", from: 900, target: "top", to: 40 - 16},
            ]
        }
        function test_focusScrollerShowsTheFocusedControl(data) {
            const page = createTemporaryObject(scrollingPage, root)
            page.contentY = data.from
            keyClick(Qt.Key_Shift)
            findChild(page, data.target).forceActiveFocus()
            compare(page.contentY, data.to)
        }

        // Focus taken while the page opens, before any key or click, leaves the page where it is.
        function test_focusScrollerLeavesThePageOpeningFocusAlone() {
            const page = createTemporaryObject(scrollingPage, root)
            findChild(page, "lower").forceActiveFocus()
            compare(page.contentY, 0)
            keyClick(Qt.Key_Tab)
            verify(findChild(page, "panel").activeFocus)
            compare(page.contentY, 1000 - 16)
        }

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

        function test_mediaBadgeTextsColoursAndSizes() {
            AppLanguage.apply("en")
            const badge = createTemporaryObject(badgeComponent, root)
            const icon = findChild(badge, "media-badge-icon")
            const cases = [
                { media: "vinyl", format: "", text: "Vinyl", fill: Theme.colors.primaryContainer, icon: "album" },
                { media: "vinyl", format: "doubleLp", text: "Vinyl · Double LP", fill: Theme.colors.primaryContainer, icon: "album" },
                { media: "cd", format: "cd", text: "CD", fill: Theme.colors.secondaryContainer, icon: "adjust" },
                { media: "cd", format: "cdSingle", text: "CD · CD single", fill: Theme.colors.secondaryContainer, icon: "adjust" },
                { media: "cd", format: "unknown", text: "CD", fill: Theme.colors.secondaryContainer, icon: "adjust" },
            ]
            for (const c of cases) {
                badge.media = c.media
                badge.format = c.format
                compare(badge.text, c.text, c.media + "/" + c.format)
                compare(badge.color, c.fill, c.media)
                compare(icon.name, c.icon, c.media)
            }

            // The text follows the interface language.
            badge.media = "vinyl"
            badge.format = "doubleLp"
            AppLanguage.apply("de")
            compare(badge.text, "Vinyl · Doppel-LP")
            AppLanguage.apply("en")
            compare(badge.text, "Vinyl · Double LP")

            compare(icon.size, 13)
            const roomy = badge.implicitWidth
            badge.compact = true
            compare(icon.size, 11)
            verify(badge.implicitWidth < roomy)
        }

        // A stored picture's path in the image store: "<kind>/<first two digits>/<hash>.jpg".
        function storedPath(store, kind, hash) {
            return store + "/" + kind + "/" + hash.substring(0, 2) + "/" + hash + ".jpg"
        }

        function test_coverImageShowsTheStoredFileOrThePlaceholder() {
            const store = testFiles.useFreshImageStore()
            const hash = "ab" + "0123456789abcdef".repeat(3) + "0123456789abcd"
            compare(hash.length, 64)
            const cover = createTemporaryObject(coverComponent, root)
            const image = findChild(cover, "cover-image")
            const placeholder = findChild(cover, "cover-placeholder")
            compare(cover.width, 48)
            compare(cover.height, 48)

            // No hash: the placeholder with the seed.
            cover.seed = "Blue Train"
            verify(placeholder.visible)
            verify(!image.visible)
            compare(placeholder.seed, "Blue Train")
            compare(placeholder.radius, 6)

            // A hash without a stored file: the hash seeds the placeholder when the seed is empty.
            cover.seed = ""
            cover.hash = hash
            verify(placeholder.visible)
            compare(placeholder.seed, hash)

            // The thumbnail once it exists; the full image only when it is preferred.
            verify(testFiles.writeImage(storedPath(store, "thumbs", hash), 20, 20, "#3A7BD5"))
            verify(testFiles.writeImage(storedPath(store, "blobs", hash), 200, 200, "#D64545"))
            const thumbUrl = "file://" + storedPath(store, "thumbs", hash)
            cover.hash = ""
            cover.hash = hash
            compare(cover.file, thumbUrl)
            verify(image.ready)
            verify(image.visible)
            verify(!placeholder.visible)
            cover.preferFull = true
            compare(cover.file, "file://" + storedPath(store, "blobs", hash))
            verify(image.ready)

            // Another store replaces the files: its covers are looked up anew.
            const other = testFiles.useFreshImageStore()
            compare(cover.file, "")
            verify(placeholder.visible)

            // A stored file no decoder reads: the placeholder with the seed alone.
            verify(testFiles.writeFile(storedPath(other, "blobs", hash), "not a picture"))
            cover.hash = ""
            cover.hash = hash
            verify(cover.hasFile)
            verify(!image.ready)
            verify(placeholder.visible)
            compare(placeholder.seed, "")
            cover.seed = "Kind of Blue"
            compare(placeholder.seed, "Kind of Blue")
        }

        function test_coverImageLooksUpOnlyImageHashes() {
            const store = testFiles.useFreshImageStore()
            const upper = "AB" + "0".repeat(62)
            verify(testFiles.writeImage(storedPath(store, "thumbs", upper), 20, 20, "#3A7BD5"))
            const cover = createTemporaryObject(coverComponent, root, { hash: upper })
            compare(cover.file, "")
            cover.hash = "../../" + "a".repeat(62)
            compare(cover.file, "")
            verify(findChild(cover, "cover-placeholder").visible)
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
