import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The scan components as the screens use them: the candidate tile's parts by its data, the
// filter field's count and clear, the barcode field's submit, the scanner page closing once, and
// the busy overlay's default text and Cancel.
Item {
    id: root
    width: 800
    height: 700

    Component {
        id: tileComponent
        CandidateTile { width: 520 }
    }
    Component {
        id: filterComponent
        CandidateFilterField { width: 520 }
    }
    Component {
        id: inputComponent
        BarcodeInput { width: 400 }
    }
    Component {
        id: overlayComponent
        Item {
            anchors.fill: parent
            BusyOverlay { objectName: "overlay" }
        }
    }
    // A scanner view that reads nothing by itself; the test hands its reads in.
    Component {
        id: quietScanner
        Item { signal codeDetected(string code) }
    }
    Component {
        id: scannerComponent
        BarcodeScannerPage { scannerView: quietScanner }
    }

    SignalSpy { id: spy }
    SignalSpy { id: second }

    TestCase {
        name: "ScanComponents"
        when: windowShown

        function initTestCase() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        function init() {
            spy.clear()
            second.clear()
        }

        function tileData(extra) {
            return Object.assign({id: "4321", key: "discogs:4321", sourceName: "discogs", source: "Discogs",
                                  title: "Night Ferry", artist: "Harbour Lights", facts: "LP · 1984",
                                  media: "vinyl", format: "lp", thumbnail: "", score: 0.9, percent: 90,
                                  scoreColor: "#2E9E5B", confidence: "High · 90%", reasons: "Barcode matches",
                                  discogsId: "4321", listenQuery: {artist: "Harbour Lights", title: "Night Ferry"}},
                                 extra || {})
        }

        function test_theTileShowsWhatItsDataHas() {
            const tile = createTemporaryObject(tileComponent, root, {candidate: tileData(), adoptLabel: "Adopt"})
            verify(tile)
            compare(findChild(tile, "candidate-confidence").text, "High · 90%")
            compare(findChild(tile, "candidate-confidence").color, Qt.color("#2E9E5B"))
            compare(findChild(tile, "candidate-reasons").text, "Barcode matches")
            verify(findChild(tile, "discogs-credit").visible)
            verify(findChild(tile, "candidate-adopt-discogs-4321").visible)
            verify(!findChild(tile, "listen-discogs-4321").visible)
            verify(!findChild(tile, "owned-exact"))
            spy.target = tile
            spy.signalName = "tapped"
            mouseClick(findChild(tile, "candidate-adopt-discogs-4321"))
            compare(spy.count, 1)
            mouseClick(findChild(tile, "candidate-title"))
            compare(spy.count, 2)
        }

        // The source chip shows on the tile whatever colour the tile has: its fill or its
        // outline stands apart from the tile's background.
        function test_theSourceChipStandsOutOnTheTile_data() {
            return [{tag: "unselected", selected: false, hovered: false},
                    {tag: "unselected, hovered", selected: false, hovered: true},
                    {tag: "selected", selected: true, hovered: false}]
        }
        function test_theSourceChipStandsOutOnTheTile(data) {
            const tile = createTemporaryObject(tileComponent, root, {candidate: tileData(), selected: data.selected})
            const chip = findChild(tile, "candidate-source")
            verify(chip && chip.visible)
            if (data.hovered)
                mouseMove(tile, 4, 4)
            else
                mouseMove(root, root.width - 2, root.height - 2)
            tryCompare(tile, "hovered", data.hovered)
            const background = tile.background.color
            const apart = (a, b) => Math.max(Math.abs(a.r - b.r), Math.abs(a.g - b.g), Math.abs(a.b - b.b))
            const edge = Math.max(apart(chip.color, background), chip.border.width > 0 ? apart(chip.border.color, background) : 0)
            verify(edge >= 0.06, "the chip's edge differs from the tile by " + edge.toFixed(3))
        }

        function test_withoutACreditIdOrAdoptLabelThoseStayAway() {
            const tile = createTemporaryObject(tileComponent, root, {
                candidate: tileData({discogsId: "", owned: {exact: false, text: "Album owned (other pressing, CD)", color: "#E0A100"}}),
                listenable: true})
            const credit = findChild(tile, "discogs-credit")
            verify(credit === null || !credit.visible)
            verify(!findChild(tile, "candidate-adopt-discogs-4321").visible)
            verify(findChild(tile, "listen-discogs-4321").visible)
            const badge = findChild(tile, "owned-album")
            verify(badge && badge.visible)
        }

        function test_theFilterFieldCountsAndClears() {
            const field = createTemporaryObject(filterComponent, root, {shownCount: 2, totalCount: 5})
            spy.target = field
            spy.signalName = "edited"
            const input = findChild(field, "candidate-filter")
            verify(!findChild(field, "candidate-filter-count").visible)
            input.text = "  "
            verify(!findChild(field, "candidate-filter-count").visible)
            verify(!findChild(field, "candidate-filter-clear").visible)
            input.text = " blue "
            compare(spy.signalArguments[spy.count - 1][0], " blue ")
            compare(findChild(field, "candidate-filter-count").text, "2 of 5 results")
            field.totalCount = 1
            field.shownCount = 1
            compare(findChild(field, "candidate-filter-count").text, "1 of 1 result")
            mouseClick(findChild(field, "candidate-filter-clear"))
            compare(input.text, "")
            compare(spy.signalArguments[spy.count - 1][0], "")
            verify(input.activeFocus)
        }

        function test_theBarcodeFieldSubmitsTrimmedTextAndEmptiesItself() {
            const field = createTemporaryObject(inputComponent, root)
            spy.target = field
            spy.signalName = "submitted"
            field.text = "   "
            mouseClick(findChild(field, "barcode-submit"))
            compare(spy.count, 0)
            field.text = " 4006381333931 "
            mouseClick(findChild(field, "barcode-submit"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "4006381333931")
            compare(field.text, "")
            field.forceActiveFocus()
            field.text = "12345"
            keyClick(Qt.Key_Return)
            compare(spy.count, 2)
            compare(spy.signalArguments[1][0], "12345")
        }

        function test_theScannerPageClosesOnceWithTheFirstValidCode() {
            const page = createTemporaryObject(scannerComponent, root)
            spy.target = page
            spy.signalName = "codeAccepted"
            second.target = page
            second.signalName = "dismissed"
            page.open()
            tryCompare(page, "opened", true)
            page.handleCode("12345")
            page.handleCode("4006381333932")
            compare(spy.count, 0)
            verify(page.visible)
            page.handleCode("036000291452")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "0036000291452")
            page.handleCode("4006381333931")
            compare(spy.count, 1)
            tryCompare(page, "visible", false)
            compare(second.count, 0)
        }

        function test_theScannerPageCloseButtonEndsWithoutACode() {
            const page = createTemporaryObject(scannerComponent, root)
            spy.target = page
            spy.signalName = "codeAccepted"
            second.target = page
            second.signalName = "dismissed"
            page.open()
            tryCompare(page, "opened", true)
            mouseClick(findChild(page.contentItem, "scanner-close"))
            compare(second.count, 1)
            page.handleCode("4006381333931")
            compare(spy.count, 0)
        }

        function test_theBusyOverlaySaysPleaseWaitAndOffersCancelOnlyWhenAsked() {
            const holder = createTemporaryObject(overlayComponent, root)
            const overlay = findChild(holder, "overlay")
            compare(findChild(overlay, "busy-step").text, L10n.scanPleaseWait)
            verify(!findChild(overlay, "busy-cancel").visible)
            overlay.step = "Analyzing image …"
            overlay.cancellable = true
            compare(findChild(overlay, "busy-step").text, "Analyzing image …")
            spy.target = overlay
            spy.signalName = "cancelled"
            mouseClick(findChild(overlay, "busy-cancel"))
            compare(spy.count, 1)
        }
    }
}
