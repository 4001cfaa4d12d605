import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale

// The bulk refresh tile and banner over a collection of their own whose catalogue the test holds,
// releases or takes offline.
Item {
    id: host
    width: 760
    height: 600

    Component {
        id: tileComponent
        BulkRefreshTile {
            width: host.width
            controller: bulkRefreshFixture.controller // qmllint disable unqualified
        }
    }
    Component {
        id: bannerComponent
        BulkRefreshBanner {
            property int taps: 0
            y: 400
            width: host.width
            controller: bulkRefreshFixture.controller // qmllint disable unqualified
            onClicked: taps += 1
        }
    }

    TestCase {
        name: "BulkRefresh"
        when: windowShown

        function init() {
            AppLanguage.apply("en")
        }
        function tileWith(editions) {
            bulkRefreshFixture.reset(editions)
            return createTemporaryObject(tileComponent, host)
        }
        function status(tile) { return findChild(tile, "bulk-refresh-status").text }
        function snack() {
            const messages = findChild(host.Window.contentItem, "message-host")
            return messages ? findChild(messages, "snack-bar") : null
        }

        function test_countsWhatIsPendingEachTimeItAppears() {
            const tile = tileWith(3)
            compare(status(tile), "Counting…")
            const start = findChild(tile, "bulk-refresh-start")
            verify(!start.enabled)
            tryCompare(tile.model, "startEnabled", true)
            compare(status(tile), "3 entries without tracklist or cover · under 2 minutes")
            compare(start.text, "Start")
            verify(findChild(tile, "bulk-refresh-tile").visible)
            verify(!findChild(tile, "bulk-refresh-progress").visible)
        }

        function test_withNothingToLoadEverythingIsComplete() {
            const tile = tileWith(0)
            tryCompare(tile.model, "statusText", "All entries linked to Discogs or MusicBrainz are complete")
            verify(!findChild(tile, "bulk-refresh-start").enabled)
        }

        function test_aRunShowsItsProgressAndCanBeCancelled() {
            const tile = tileWith(3)
            const banner = createTemporaryObject(bannerComponent, host)
            verify(!banner.visible)
            compare(banner.implicitHeight, 0)
            tryCompare(tile.model, "startEnabled", true)
            bulkRefreshFixture.hold()
            mouseClick(findChild(tile, "bulk-refresh-start"))

            const progress = findChild(tile, "bulk-refresh-progress")
            tryVerify(() => progress.visible)
            verify(!findChild(tile, "bulk-refresh-tile").visible)
            tryCompare(bulkRefreshFixture, "waiting", 1)
            compare(findChild(tile, "bulk-refresh-running").text, "Loading missing data & covers… 0 / 3")
            compare(findChild(tile, "bulk-refresh-meter").value, 0)
            compare(findChild(tile, "bulk-refresh-item").text, "The Lanterns – Album 1")
            compare(findChild(tile, "bulk-refresh-background-hint").text, "Runs while Quorvale is open.")
            verify(banner.visible)
            verify(banner.implicitHeight > 0)
            compare(findChild(banner, "bulk-banner-text").text, "Loading data & covers · 0 / 3")

            bulkRefreshFixture.releaseOne()
            tryCompare(findChild(tile, "bulk-refresh-running"), "text", "Loading missing data & covers… 1 / 3")
            tryCompare(bulkRefreshFixture, "waiting", 1)
            compare(findChild(tile, "bulk-refresh-meter").value, 1 / 3)
            compare(findChild(banner, "bulk-banner-meter").value, 1 / 3)
            mouseClick(banner)
            compare(banner.taps, 1)

            // Cancelling lets the edition in hand finish and stops before the next.
            mouseClick(findChild(tile, "bulk-refresh-cancel"))
            bulkRefreshFixture.releaseAll()
            tryVerify(() => findChild(tile, "bulk-refresh-tile").visible)
            verify(!banner.visible)
            tryVerify(() => snack() && snack().visible)
            tryCompare(findChild(snack(), "snack-bar-text"), "text", "Canceled: 2 checked, 2 added")
            tryCompare(snack(), "color", Theme.colors.inverseSurface)
            tryCompare(tile.model, "statusText",
                       "1 entry without tracklist or cover · under 2 minutes\nLast run: Canceled – 2 added")
            compare(findChild(tile, "bulk-refresh-start").text, "Resume")
        }

        function test_anOfflineStopOffersToResume() {
            const tile = tileWith(2)
            tryCompare(tile.model, "startEnabled", true)
            bulkRefreshFixture.offline = true
            mouseClick(findChild(tile, "bulk-refresh-start"))
            tryCompare(tile.model, "statusText", "2 entries without tracklist or cover · under 2 minutes\n"
                       + "Last run: No connection – continue later – 0 added")
            compare(status(tile), tile.model.statusText)
            compare(findChild(tile, "bulk-refresh-start").text, "Resume")
            tryVerify(() => snack() && snack().visible)
            tryCompare(findChild(snack(), "snack-bar-text"), "text", "No connection – continue later: 0 checked, 0 added")
            tryCompare(snack(), "color", Theme.colors.error)

            bulkRefreshFixture.offline = false
            mouseClick(findChild(tile, "bulk-refresh-start"))
            tryCompare(tile.model, "statusText",
                       "All entries linked to Discogs or MusicBrainz are complete\nLast run: Finished – 2 added")
            compare(findChild(tile, "bulk-refresh-start").text, "Start")
            verify(!findChild(tile, "bulk-refresh-start").enabled)
            tryCompare(findChild(snack(), "snack-bar-text"), "text", "Finished: 2 checked, 2 added")
        }

        function test_resettingTheHistoryOffersCheckedEntriesAgain() {
            const tile = tileWith(1)
            tryCompare(tile.model, "startEnabled", true)
            bulkRefreshFixture.missing = true
            mouseClick(findChild(tile, "bulk-refresh-start"))
            tryCompare(tile.model, "statusText",
                       "All entries linked to Discogs or MusicBrainz are complete\nLast run: Finished – 0 added, 1 not found")
            tryVerify(() => snack() && snack().visible)
            tryCompare(findChild(snack(), "snack-bar-text"), "text", "Finished: 1 checked, 0 added, 1 not found")
            mouseClick(findChild(tile, "bulk-refresh-reset"))
            tryCompare(tile.model, "statusText",
                       "1 entry without tracklist or cover · under 2 minutes\nLast run: Finished – 0 added, 1 not found")
            compare(findChild(tile, "bulk-refresh-start").text, "Start")
        }

        function test_withoutARunTheBannerTakesNoRoom() {
            bulkRefreshFixture.reset(0)
            const banner = createTemporaryObject(bannerComponent, host)
            verify(!banner.visible)
            compare(banner.implicitHeight, 0)
            compare(banner.model.fraction, 0)
        }
    }
}
