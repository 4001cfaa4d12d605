import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// Pictures of the release form (add mode empty, edit mode with two copies), the wishlist with three
// wishes of different priorities and the wish dialog, in English, German and Japanese at both window
// sizes. Saved only when QUORVALE_SCREENSHOT_DIR names a folder; run under xvfb-run.
Rectangle {
    id: root
    width: 1360
    height: 880
    color: Theme.colors.surface

    Router { id: router }

    Component {
        id: formComponent
        ReleaseFormScreen {}
    }
    Component {
        id: wishlistComponent
        WishlistScreen {}
    }

    TestCase {
        name: "ReleaseFormScreenshots"
        when: windowShown

        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1700000000000", "1", "0"]).join(",") + ")"))
        }
        function save(item, name) {
            waitForRendering(item)
            wait(300)
            grabImage(item).save(TestEnvironment.screenshotDir + "/" + name)
        }
        function start(language) {
            testFiles.useFreshDataFolder()
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            row("releases", {id: "r1", title: "Night Ferry", artist_display: "Harbour Lights", original_year: 1969,
                             genres: '["Rock"]', styles: '["Prog Rock"]'})
            row("editions", {id: "e1", release_id: "r1", media_type: "vinyl", format: "doubleLp", disc_count: 2, year: 1975,
                             label: "Harvest", catalog_number: "SHVL 804", country: "UK"})
            row("copies", {id: "c1", edition_id: "e1", media_condition: "NM", sleeve_condition: "VG+"})
            row("copies", {id: "c2", edition_id: "e1"})
            row("tracks", {id: "t1", edition_id: "e1", sort_index: 0, position: "A1", title: "Harbour Lights", duration_sec: 428})
            row("tracks", {id: "t2", edition_id: "e1", sort_index: 1, position: "A2", title: "Night Ferry", duration_sec: 312})
            row("wishlist_items", {id: "w1", artist: "Ada Quist Quartet", title: "Live at the Lantern", priority: 2,
                                   max_price: 40, currency: "EUR", media_type: "vinyl", catalog_number: "LAN-1"})
            row("wishlist_items", {id: "w2", artist: "Kenji Aomori", title: "海の図書館", priority: 1, media_type: "cd"})
            row("wishlist_items", {id: "w3", artist: "Copper Crane", title: "Freight Train Sessions", priority: 0,
                                   notes: "first pressing"})
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
            AppLanguage.apply(language)
        }
        function cleanup() {
            AppLanguage.apply("en")
            root.width = 1360
            root.height = 880
        }

        function test_pictures_data() {
            return [{tag: "en", language: "en"}, {tag: "de", language: "de"}, {tag: "ja", language: "ja"}]
        }
        function test_pictures(data) {
            if (TestEnvironment.screenshotDir === "")
                skip("no screenshot folder")
            const lang = data.language
            start(lang)
            for (const size of [[1360, 880], [820, 600]]) {
                root.width = size[0]
                root.height = size[1]
                let screen = createTemporaryObject(formComponent, root, {width: size[0], height: size[1], router: router, routeArgs: {}})
                tryCompare(screen.model, "state", "ready", 5000)
                save(screen, "form-add-" + lang + "-" + size[0] + ".png")
                screen.destroy()

                screen = createTemporaryObject(formComponent, root, {width: size[0], height: size[1], router: router, routeArgs: {id: "e1"}})
                tryCompare(screen.model, "state", "ready", 5000)
                const list = findChild(screen, "form-list")
                save(screen, "form-edit-top-" + lang + "-" + size[0] + ".png")
                list.contentY = Math.max(0, list.contentHeight - list.height)
                save(screen, "form-edit-copies-" + lang + "-" + size[0] + ".png")
                screen.destroy()

                screen = createTemporaryObject(wishlistComponent, root, {width: size[0], height: size[1], router: router})
                tryCompare(screen.model, "state", "ready", 5000)
                save(screen, "wishlist-" + lang + "-" + size[0] + ".png")
                findChild(screen, "wishlist-add").clicked()
                const dialog = findChild(screen, "wish-dialog")
                tryCompare(dialog, "opened", true)
                save(root, "wish-dialog-" + lang + "-" + size[0] + ".png")
                dialog.close()
                tryCompare(dialog, "visible", false)
                screen.destroy()
            }
        }
    }
}
