import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The batch scan screen over a real batch run, identification, collection and catalogue service;
// only the online catalogues are scripted. Its keys, the selection hidden by the filter, codes
// reported again by the live camera, the run list and the way on to sorting.
Item {
    id: root
    width: 1000
    height: 880

    Component {
        id: screenComponent
        BatchScanScreen { anchors.fill: parent }
    }

    TestCase {
        name: "BatchScan"
        when: windowShown

        readonly property string code: "4006381333931"
        readonly property string other: "5012345678900"
        property var screen: null

        function hits(count) {
            const list = []
            for (let i = 0; i < count; ++i)
                list.push({id: String(200 + i), title: "Night Ferry " + i, artist: "Harbour Lights", year: 1977 + i})
            return list
        }
        function initTestCase() {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
        }
        function init() {
            ScanFixture.reset()
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            tryCompare(screen.model, "phase", "ready")
        }
        function typeText(text) {
            for (const ch of text)
                keyClick(ch)
        }
        // How often Discogs was asked the question.
        function searches(question) {
            return ScanFixture.calls.filter(call => call === "discogs " + question).length
        }
        function find(name) {
            return findChild(screen, name)
        }
        function shown(name) {
            const item = find(name)
            return item !== null && item.visible
        }
        function barcodeField() {
            const field = find("barcode-input")
            verify(field)
            return field
        }
        // Types the code as a USB scanner does, Enter included, and waits for the candidates and for
        // the choose panel to take the keys (it does so once the phase has changed).
        function scan(barcode) {
            tryVerify(() => barcodeField().activeFocus, 3000, "the barcode field waits for the scanner")
            typeText(barcode)
            keyClick(Qt.Key_Return)
            tryCompare(screen.model, "phase", "choose", 5000)
            tryCompare(screen.model.selection, "searching", false, 5000)
            tryVerify(() => shown("batch-choose") && find("batch-choose").activeFocus, 3000, "the choose panel takes the keys")
        }

        function test_keysDecideEachItemAndTheFocusReturnsToTheBarcodeField() {
            ScanFixture.hits("discogs", "barcode:" + code, hits(3))
            scan(code)
            verify(find("batch-candidate-0").selected)
            verify(shown("batch-bottom-bar"))
            verify(!shown("batch-sort"))

            keyClick(Qt.Key_Down)
            compare(screen.model.selection.selected, 1)
            verify(find("batch-candidate-1").selected)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            compare(screen.model.selection.selected, 2, "the last stays selected")
            keyClick(Qt.Key_Up)
            compare(screen.model.selection.selected, 1)

            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")
            compare(find("batch-session-header").text, "This session: 0 added · 1 skipped")
            verify(shown("batch-session-header"))
            compare(screen.model.runList.entryCount, 0)
            verify(!shown("batch-sort"), "nothing added, nothing to sort")
            verify(!find("batch-count").visible)

            scan(code)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Enter)
            tryCompare(screen.model.runList, "entryCount", 1, 5000)
            tryCompare(screen.model, "phase", "ready")
            tryVerify(() => barcodeField().activeFocus, 3000, "the next record can be scanned at once")
            compare(find("batch-session-header").text, "This session: 1 added · 1 skipped")
            const entry = find("batch-entry-0")
            verify(entry)
            verify(shown("batch-sort"))
            verify(find("batch-count").visible)
            compare(find("batch-count").text, "1 added")
            verify(!shown("batch-bottom-bar"))
            compare(testSql.text("SELECT COUNT(*) FROM copies WHERE deleted = 0"), "1")

            scan(code)
            verify(!shown("batch-sort"), "not while choosing")
            compare(find("batch-confirm").text, "Another copy", "the record was added a moment ago")
            verify(shown("batch-duplicate"))
            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")

            mouseClick(find("batch-undo-0"))
            tryCompare(screen.model.runList, "entryCount", 0, 5000)
            compare(testSql.text("SELECT COUNT(*) FROM copies WHERE deleted = 0"), "0")
            verify(!shown("batch-sort"))
            compare(find("batch-session-header").text, "This session: 0 added · 2 skipped")
        }

        function test_confirmIsOffWhileTheFilterHidesTheSelection() {
            ScanFixture.hits("discogs", "barcode:" + other, hits(1))
            ScanFixture.hits("discogs", "barcode:" + code, hits(2))
            scan(other)
            verify(!shown("candidate-filter"), "a single candidate has no filter")
            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")

            scan(code)
            const filter = find("candidate-filter")
            verify(filter && filter.visible)
            verify(find("batch-confirm").enabled)
            filter.forceActiveFocus()
            typeText("nowhere  ")
            tryCompare(find("batch-confirm"), "enabled", false)
            verify(shown("candidate-filter-empty"))
            compare(find("candidate-filter-empty").text, "No result matches “nowhere”.")
            verify(!find("batch-candidate-0"))
            keyClick(Qt.Key_Return)
            wait(100)
            compare(screen.model.phase, "choose", "Enter adds nothing hidden")
            compare(screen.model.runList.entryCount, 0)
        }

        // The keys of the choose panel hold while the filter field has the focus: Enter there adds
        // the selected candidate as it does anywhere in the panel.
        function test_enterInTheFilterFieldConfirmsTheSelection_data() {
            return [{tag: "Enter", key: Qt.Key_Return}, {tag: "keypad Enter", key: Qt.Key_Enter}]
        }
        function test_enterInTheFilterFieldConfirmsTheSelection(data) {
            ScanFixture.hits("discogs", "barcode:" + code, hits(3))
            scan(code)
            keyClick(Qt.Key_Down)
            compare(screen.model.selection.selected, 1)
            const filter = find("candidate-filter")
            filter.forceActiveFocus()
            typeText("1978")
            tryCompare(screen.model.selection, "visibleCount", 1)
            verify(find("batch-confirm").enabled)
            verify(filter.activeFocus)
            keyClick(data.key)
            tryCompare(screen.model.runList, "entryCount", 1, 5000)
            tryCompare(screen.model, "phase", "ready")
            compare(testSql.text("SELECT r.title FROM copies c JOIN editions e ON e.id = c.edition_id "
                                 + "JOIN releases r ON r.id = e.release_id WHERE c.deleted = 0"), "Night Ferry 1")
            tryVerify(() => barcodeField().activeFocus, 3000)
            // Leaves the collection as the next test expects it; the undo button has its own test.
            screen.model.runList.undo(testSql.text("SELECT id FROM copies WHERE deleted = 0"))
            tryCompare(screen.model.runList, "entryCount", 0, 5000)
        }

        function test_theLiveCameraTakesACodeOnlyOnceWithinFourSeconds() {
            ScanFixture.hits("discogs", "barcode:" + code, hits(1))
            ScanFixture.hits("discogs", "barcode:" + other, hits(1))
            const camera = find("live-barcode-scanner")
            verify(camera, "the live scanner is offered")
            camera.codeDetected(code)
            tryCompare(screen.model, "phase", "choose", 5000)
            compare(searches("barcode:" + code), 1)
            tryVerify(() => find("batch-choose").activeFocus, 3000, "the choose panel takes the keys")
            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")

            // The skipped record is still in front of the camera.
            const again = find("live-barcode-scanner")
            again.codeDetected(code)
            again.codeDetected(code)
            wait(50)
            compare(screen.model.phase, "ready")
            compare(searches("barcode:" + code), 1)

            again.codeDetected(other)
            tryCompare(screen.model, "phase", "choose", 5000)
            compare(searches("barcode:" + other), 1, "another record is read at once")
        }

        function test_theMediumIsChosenOnlyWhileWaiting() {
            const cd = find("batch-media-cd")
            verify(cd)
            mouseClick(cd)
            compare(screen.model.media, "cd")
            ScanFixture.hits("discogs", "barcode:" + code, hits(1))
            scan(code)
            verify(!find("batch-media").enabled)
            mouseClick(find("batch-media-vinyl"))
            compare(screen.model.media, "cd")
            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")
            mouseClick(find("batch-media-vinyl"))
            compare(screen.model.media, "vinyl")
        }

        function test_anInvalidBarcodeShowsItsErrorAndAnUnknownOneNotRecognized() {
            barcodeField().forceActiveFocus()
            typeText("12a")
            keyClick(Qt.Key_Return)
            tryVerify(() => shown("batch-error"))
            compare(screen.model.phase, "ready")

            scan(code)
            compare(find("batch-choose-title").text, "Not recognized")
            verify(shown("batch-no-match"))
            verify(!shown("batch-online-unavailable"), "every catalogue answered")
            verify(!find("batch-confirm").enabled)
            keyClick(Qt.Key_Escape)
            tryCompare(screen.model, "phase", "ready")
        }

        // The medium chosen here is stored as the preferred one: after a restart over the same data
        // folder a new screen starts its run with it. Last, as it restarts the application.
        function test_thePreferredMediumSurvivesARestart() {
            const stored = () => testSql.text("SELECT value FROM app_settings WHERE key = 'scan.preferredMedia'")
            mouseClick(find("batch-media-cd"))
            compare(screen.model.media, "cd")
            tryVerify(() => stored() === "cd", 5000, "the choice is stored")
            screen.destroy()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            ScanFixture.install(App)
            screen = createTemporaryObject(screenComponent, root)
            tryCompare(screen.model, "phase", "ready")
            // The settings are read after the start; the run takes the stored medium once they are.
            tryCompare(screen.model, "media", "cd", 5000)
            verify(find("batch-media-cd").isCurrent)
            // Back to the default for the other tests.
            mouseClick(find("batch-media-vinyl"))
            tryVerify(() => stored() === "vinyl", 5000)
        }
    }
}
