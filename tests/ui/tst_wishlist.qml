import QtQuick
import QtQuick.Controls
import QtTest
import Quorvale
import QuorvaleTest

// The wishlist on a started application: order and priority marks, the dialog's validation,
// priorities and maximum price, swipe and menu removal, and a bought wish that leaves the list
// only once the release form has added it.
Item {
    id: root
    width: 1200
    height: 900

    Router { id: router }

    Component {
        id: wishlistComponent
        WishlistScreen { anchors.fill: parent }
    }
    Component {
        id: formComponent
        ReleaseFormScreen { anchors.fill: parent }
    }

    TestCase {
        name: "Wishlist"
        when: windowShown

        property var screen: null
        property var form: null

        function wish(id, values) {
            const row = Object.assign({id: id, artist: "", title: id, priority: 0, created_at: 1700000000000}, values)
            const columns = Object.keys(row).concat(["updated_at", "deleted"])
            const texts = Object.values(row).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            verify(testSql.run("INSERT INTO wishlist_items (" + columns.join(",") + ") VALUES (" + texts.concat(["1", "0"]).join(",") + ")"))
        }
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        function initTestCase() {
            testFiles.useFreshDataFolder()
            restart()
        }
        // Rows written beside the application reach its lists after a restart.
        function init() {
            verify(testSql.run("DELETE FROM wishlist_items"))
        }
        function cleanup() {
            if (form)
                form.destroy()
            form = null
            const open = screen ? findChild(screen, "wish-dialog") : null
            if (open)
                open.close()
            if (screen)
                screen.destroy()
            screen = null
            router.reset("/wishlist")
        }

        function open() {
            restart()
            screen = createTemporaryObject(wishlistComponent, root, {router: router})
            verify(screen)
            tryVerify(() => screen.model.state !== "loading", 5000)
            return screen
        }
        function find(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }
        function dialog() {
            return find(screen, "wish-dialog")
        }
        function inDialog(name) {
            return find(dialog().contentItem, name)
        }
        function saveButton() {
            return find(dialog().footer, "wish-save")
        }
        function sql(query) {
            return testSql.text(query)
        }
        function marks(id) {
            const row = find(screen, "wish-priority-" + id)
            let count = 0
            for (let i = 0; i < row.children.length; ++i)
                count += row.children[i].name === "priority_high" ? 1 : 0
            return count
        }
        function shownIds() {
            const list = find(screen, "wishlist-list")
            const ids = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                ids.push(list.itemAtIndex(i).wishId)
            }
            return ids
        }

        function test_emptyListThenTheOrderAndThePriorityMarks() {
            open()
            tryCompare(screen.model, "state", "empty")
            compare(find(screen, "wishlist-empty").visible, true)
            wish("normal-old", {priority: 0, created_at: 1})
            wish("normal-new", {priority: 0, created_at: 2})
            wish("high", {priority: 1})
            wish("top", {priority: 2, max_price: 30, currency: "EUR", catalog_number: "CAT-1"})
            screen.destroy()
            open()
            tryCompare(screen.model, "state", "ready")
            compare(shownIds(), ["top", "high", "normal-new", "normal-old"])
            compare(marks("top"), 2)
            compare(marks("high"), 1)
            compare(marks("normal-new"), 0)
            compare(find(screen, "wish-details-top").text, L10n.msg.wishlistUpTo(Formats.price(30, "EUR")) + " · CAT-1")
        }

        function test_theNewWishDialogValidatesAndSavesPriorityAndPrice() {
            open()
            mouseClick(find(screen, "wishlist-add"))
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, L10n.wishlistNew)
            compare(inDialog("wish-medium").currentText, L10n.wishlistMediumAny)
            compare(inDialog("wish-priority").current, "0")
            compare(inDialog("wish-currency-suffix").text, screen.model.dialogValues("").symbol)
            verify(inDialog("wish-currency-suffix").text !== "")
            // The segments in their order: Normal, High, Top.
            const normal = inDialog("wish-priority-0")
            const high = inDialog("wish-priority-1")
            const top = inDialog("wish-priority-2")
            compare(normal.Accessible.name, L10n.wishlistPriorityNormal)
            verify(normal.x < high.x && high.x < top.x)
            // The end segments' fills keep the outline's rounded ends, current or not.
            const segments = inDialog("wish-priority")
            // (Each fill's first child holds the rounded shape, cut to the segment's outer half.)
            compare(normal.background.children[0].children[0].radius, segments.radius)
            compare(top.background.children[0].children[0].radius, segments.radius)
            compare(high.background.children[0].children[0].radius, 0)
            verify(normal.background.children[1].visible && normal.background.children[1].x > 0)

            inDialog("wish-title").text = "   "
            inDialog("wish-artist").text = "  "
            mouseClick(saveButton())
            compare(find(dialog().contentItem, "wish-title-error").text, L10n.wishlistTitleRequired)
            compare(dialog().opened, true)
            compare(sql("SELECT count(*) FROM wishlist_items"), "0")

            inDialog("wish-title").text = " Wanted "
            inDialog("wish-max-price").text = "30"
            mouseClick(top)
            compare(inDialog("wish-priority").current, "2")
            mouseClick(saveButton())
            tryCompare(dialog(), "opened", false)
            tryCompare(screen.model, "state", "ready", 5000)
            compare(sql("SELECT artist || '|' || title || '|' || priority || '|' || max_price || '|' || ifnull(media_type, '-') FROM wishlist_items"),
                    "|Wanted|2|30.0|-")
            verify(sql("SELECT currency FROM wishlist_items") !== "")
        }

        function test_clearingTheMaximumPriceRemovesTheCurrency() {
            wish("w1", {title: "Priced", max_price: 25, currency: "USD", media_type: "cd", format: "doubleCd", barcode: "123"})
            open()
            tryCompare(screen.model, "state", "ready")
            mouseClick(find(screen, "wish-menu-w1"))
            const edit = find(root.Overlay.overlay, "wish-edit")
            tryCompare(edit, "visible", true)
            mouseClick(edit)
            tryCompare(dialog(), "opened", true)
            compare(dialog().title, L10n.wishlistEdit)
            compare(inDialog("wish-title").text, "Priced")
            compare(inDialog("wish-medium").currentText, "CD")
            verify(inDialog("wish-max-price").text.startsWith("25"))
            inDialog("wish-max-price").text = ""
            mouseClick(saveButton())
            tryCompare(dialog(), "opened", false)
            tryVerify(() => sql("SELECT ifnull(max_price, '-') || '|' || ifnull(currency, '-') FROM wishlist_items WHERE id = 'w1'") === "-|-", 5000)
            compare(sql("SELECT media_type || '|' || format || '|' || barcode FROM wishlist_items WHERE id = 'w1'"), "cd|doubleCd|123")
        }

        function test_aSwipeOrRemoveTakesTheWishAwayAtOnce() {
            wish("swiped", {priority: 1})
            wish("removed", {priority: 0})
            open()
            tryCompare(screen.model, "state", "ready")
            const tile = find(screen, "wish-swiped")
            mouseDrag(tile, tile.width - 20, tile.height / 2, -(tile.width - 40), 0)
            tryVerify(() => sql("SELECT deleted FROM wishlist_items WHERE id = 'swiped'") === "1", 5000)
            tryVerify(() => findChild(screen, "wish-swiped") === null)

            mouseClick(find(screen, "wish-menu-removed"))
            const remove = find(root.Overlay.overlay, "wish-delete")
            tryCompare(remove, "visible", true)
            mouseClick(remove)
            tryVerify(() => sql("SELECT deleted FROM wishlist_items WHERE id = 'removed'") === "1", 5000)
            tryCompare(screen.model, "state", "empty")
        }

        function test_aBoughtWishOpensThePrefilledFormAndLeavesOnlyAfterTheAdd() {
            wish("bought", {title: "Finally", artist: ""})
            open()
            tryCompare(screen.model, "state", "ready")
            mouseClick(find(screen, "wish-menu-bought"))
            const bought = find(root.Overlay.overlay, "wish-bought")
            tryCompare(bought, "visible", true)
            mouseClick(bought)
            tryCompare(router, "modalOpen", true)
            const page = router.rootPages[router.rootPages.length - 1]
            compare(page.screen, "ReleaseFormScreen")
            compare(page.location, "/add")

            form = createTemporaryObject(formComponent, root, {routeArgs: page.args, router: router})
            tryCompare(form.model, "state", "ready", 5000)
            compare(find(form, "form-title").text, "Finally")
            compare(find(form, "form-artist").text, "")
            compare(form.model.medium, "vinyl")
            compare(form.model.format, "lp")
            compare(find(form, "form-discs").text, "1")
            compare(sql("SELECT deleted FROM wishlist_items WHERE id = 'bought'"), "0")
            verify(findChild(screen, "wish-bought") !== null)

            mouseClick(find(form, "form-save"))
            tryVerify(() => router.location.startsWith("/collection/album/"), 5000)
            compare(sql("SELECT deleted FROM wishlist_items WHERE id = 'bought'"), "1")
            tryCompare(screen.model, "state", "empty")
        }
    }
}
