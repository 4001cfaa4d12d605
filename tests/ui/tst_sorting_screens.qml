import QtQuick
import QtTest
import Quorvale

// The shelving plan screen and the shelf order section on a started application over a seeded
// collection: rock LPs, a genre with its LP rule over two compartments of two places each.
Item {
    id: root
    width: 1000
    height: 800

    Component {
        id: planComponent
        ShelvingPlanScreen {}
    }
    Component {
        id: orderComponent
        ShelfOrderSection { width: 700 }
    }

    TestCase {
        name: "SortingScreens"
        when: windowShown

        // The running application may hold the database for a moment: try again until it lets go.
        function sql(statement) {
            let done = testSql.run(statement)
            for (let attempt = 0; !done && attempt < 100; ++attempt) {
                wait(50)
                done = testSql.run(statement)
            }
            verify(done, statement)
        }
        function row(table, values) {
            const columns = Object.keys(values).concat(["created_at", "updated_at", "deleted"])
            const texts = Object.values(values).map(v => v === null ? "NULL" : typeof v === "number" ? String(v) : "'" + v + "'")
            sql("INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" + texts.concat(["1", "1", "0"]).join(",") + ")")
        }
        // `count` rock LPs "c1".."cN" by artists in name order; `shelved` of them stand in the first
        // compartment at their positions (none: without a position).
        function seed(count, shelved, positioned) {
            for (const table of ["copies", "editions", "releases"])
                sql("DELETE FROM " + table)
            sql("DELETE FROM synced_prefs WHERE id LIKE 'shelves.%'")
            if (count > 0)
                insertCopies(count)
            for (let i = 1; i <= (shelved || 0); ++i)
                sql("UPDATE copies SET compartment_id = 'k1', position = " + (positioned === false ? "NULL" : i) + " WHERE id = 'c" + i + "'")
            restart()
        }
        function insertCopies(count) {
            sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + count + ") "
                + "INSERT INTO releases (id, title, artist_display, genres, created_at, updated_at, deleted) "
                + "SELECT 'r' || i, 'Title ' || i, 'Artist ' || substr('0000' || i, -4), '[\"Rock\"]', 1, 1, 0 FROM n")
            sql("INSERT INTO editions (id, release_id, created_at, updated_at, deleted) SELECT 'e' || substr(id, 2), id, 1, 1, 0 FROM releases")
            sql("INSERT INTO copies (id, edition_id, created_at, updated_at, deleted) SELECT 'c' || substr(id, 2), id, 1, 1, 0 FROM editions")
        }
        function restart() {
            App.start()
            tryCompare(App, "status", App.Ready, 10000)
        }
        function location(copyId) {
            return testSql.text("SELECT COALESCE(compartment_id, '-') || ':' || COALESCE(position, '-') FROM copies WHERE id = '" + copyId + "'")
        }
        function snack() {
            const messages = findChild(root.Window.contentItem, "message-host")
            return messages ? findChild(messages, "snack-bar") : null
        }
        function openPlan() {
            const screen = createTemporaryObject(planComponent, root, {width: root.width, height: root.height})
            verify(screen)
            tryVerify(() => !screen.model.loading && screen.model.hasRules, 5000)
            return screen
        }
        function click(item) {
            verify(item)
            item.clicked()
        }

        function initTestCase() {
            testFiles.useFreshDataFolder()
            restart()
            row("shelves", {id: "s1", name: "Hall"})
            row("compartments", {id: "k1", shelf_id: "s1", name: "A", sort_order: 0, capacity: 2})
            row("compartments", {id: "k2", shelf_id: "s1", name: "B", sort_order: 1, capacity: 2})
            row("main_genres", {id: "g-rock", name: "Rock", sort_order: 0})
            row("placement_rules", {id: "rule:g-rock|vinyl", target: "g-rock", media_type: "vinyl", compartment_ids: '["k1","k2"]'})
        }

        function test_theModeStartsFromWhetherAnythingIsShelved_data() {
            return [{tag: "nothing shelved", shelved: 0, full: true}, {tag: "one shelved", shelved: 1, full: false}]
        }
        function test_theModeStartsFromWhetherAnythingIsShelved(data) {
            seed(3, data.shelved)
            const screen = openPlan()
            compare(screen.model.inputs.fullMode, data.full)
            compare(findChild(screen, "plan-mode-full").isCurrent, data.full)
        }

        function test_theLastSelectedMediumStaysSelected() {
            seed(3, 0)
            const screen = openPlan()
            click(findChild(screen, "plan-media-ep"))
            click(findChild(screen, "plan-media-cd"))
            compare(["lp", "ep", "cd"].map(m => screen.model.inputs.media.value(m, "chosen")), [true, false, false])
            click(findChild(screen, "plan-media-lp"))
            compare(["lp", "ep", "cd"].map(m => screen.model.inputs.media.value(m, "chosen")), [true, false, false])
            compare(findChild(screen, "plan-media-lp").selected, true)
        }

        function test_anOverflowDecisionEnablesShelving() {
            seed(5, 0)
            const screen = openPlan()
            const card = findChild(screen, "plan-overflow-g-rock|vinyl")
            verify(card && card.visible)
            const apply = findChild(screen, "plan-apply")
            compare(apply.enabled, false)
            compare(findChild(screen, "plan-needs-decision").visible, true)
            const overfill = findChild(screen, "overflow-overfill-g-rock|vinyl")
            // Everything is planned afresh: the rule's last compartment takes what does not fit.
            compare(overfill.text, "Put in anyway (Hall · B)")
            click(overfill)
            tryCompare(apply, "enabled", true)
            compare(findChild(screen, "plan-needs-decision").visible, false)
            compare(apply.text, "Shelve (5)")
            tryCompare(findChild(screen, "plan-fill-usage-k2"), "text", "3 / 2")
        }

        function test_onlyTheFirst300MovesAreListed() {
            sql("UPDATE compartments SET capacity = NULL WHERE id = 'k1'")
            seed(350, 0)
            const screen = openPlan()
            compare(screen.model.summary.moveCount, 350)
            click(findChild(screen, "plan-show-moves"))
            tryVerify(() => findChild(screen, "plan-move-299") !== null)
            compare(findChild(screen, "plan-move-300"), null)
            compare(findChild(screen, "plan-more-moves").text, "… and 50 more")
            sql("UPDATE compartments SET capacity = 2 WHERE id = 'k1'")
        }

        function test_aPositionOnlyMoveWithoutAnOldPositionShowsADash() {
            seed(1, 1, false)
            const screen = openPlan()
            compare(screen.model.inputs.fullMode, false)
            compare(screen.model.summary.moveCount, 1)
            click(findChild(screen, "plan-show-moves"))
            tryCompare(findChild(screen, "plan-move-subtitle-0"), "text", "Position – → 1")
        }

        function test_applyThenUndoRestoresEveryLocation() {
            seed(4, 1)
            const screen = openPlan()
            click(findChild(screen, "plan-mode-full"))
            tryCompare(screen.model.summary, "moveCount", 3)
            const before = ["c1", "c2", "c3", "c4"].map(location)
            click(findChild(screen, "plan-apply"))
            tryVerify(() => snack() && snack().visible, 5000)
            compare(findChild(snack(), "snack-bar-text").text, "3 copies shelved.")
            tryVerify(() => ["c1", "c2", "c3", "c4"].map(location).join() === "k1:1,k1:2,k2:1,k2:2", 5000)
            // The screen is gone; the snack bar's Undo still works.
            screen.destroy()
            wait(0)
            click(findChild(snack(), "snack-bar-action"))
            tryVerify(() => ["c1", "c2", "c3", "c4"].map(location).join() === before.join(), 5000)
        }

        function test_anUnchangedInputReusesThePlan() {
            seed(3, 0)
            const screen = openPlan()
            const computed = screen.model.plansComputed
            screen.model.inputs.fullMode = screen.model.inputs.fullMode
            screen.model.overflow.choose("g-rock|vinyl", "leave")
            screen.model.overflow.choose("g-rock|vinyl", "leave")
            compare(screen.model.plansComputed, computed + 1)
            click(findChild(screen, "plan-media-cd"))
            compare(screen.model.plansComputed, computed + 2)
        }

        function openOrder() {
            const section = createTemporaryObject(orderComponent, root)
            verify(section)
            return section
        }
        function criteria(section) {
            const rows = section.model.criteria
            return Array.from({length: rows.count},
                              (_, i) => rows.valueAt(i, "criterion") + (rows.valueAt(i, "descending") ? "-" : ""))
        }
        // Drags the criterion's handle by `rows` rows (negative: up) and drops it.
        function dragCriterion(section, criterion, rows) {
            const handle = findChild(section, "criterion-handle-" + criterion)
            verify(handle)
            const start = handle.mapToItem(root, handle.width / 2, handle.height / 2)
            mousePress(root, start.x, start.y)
            const steps = 8
            for (let i = 1; i <= steps; ++i)
                mouseMove(root, start.x, start.y + rows * 48 * i / steps)
            mouseRelease(root, start.x, start.y + rows * 48)
        }
        function customOrder() {
            seed(0, 0)
            const section = openOrder()
            click(findChild(section, "settings-shelf-order-custom"))
            tryCompare(section.model, "order", "custom")
            tryVerify(() => findChild(section, "criterion-genre") !== null && findChild(section, "criterion-genre").visible)
            compare(criteria(section), ["genre", "artist", "year"])
            return section
        }

        function test_criteriaMoveByDraggingTheirHandles() {
            const section = customOrder()
            dragCriterion(section, "genre", 2.2)
            tryVerify(() => criteria(section).join() === "artist,year,genre", 5000)
            dragCriterion(section, "genre", -2.2)
            tryVerify(() => criteria(section).join() === "genre,artist,year", 5000)
            // A drop in place changes nothing.
            dragCriterion(section, "artist", 0.2)
            wait(50)
            compare(criteria(section), ["genre", "artist", "year"])
        }

        function test_directionRemovalAndAddingCriteria() {
            const section = customOrder()
            click(findChild(section, "criterion-direction-artist"))
            tryVerify(() => criteria(section).join() === "genre,artist-,year", 5000)
            click(findChild(section, "criterion-remove-genre"))
            tryVerify(() => criteria(section).join() === "artist-,year", 5000)
            click(findChild(section, "criterion-remove-year"))
            tryVerify(() => criteria(section).join() === "artist-", 5000)
            tryCompare(section.model, "busy", false)
            compare(findChild(section, "criterion-remove-artist").enabled, false)
            // Every criterion listed: nothing left to add.
            for (const criterion of ["genre", "year", "title", "label", "catalogNumber", "format", "country", "added",
                                     "purchaseDate", "rating"]) {
                tryCompare(section.model, "busy", false)
                section.model.addCriterion(criterion)
                tryVerify(() => criteria(section).indexOf(criterion) >= 0, 5000)
            }
            compare(criteria(section).length, 11)
            tryCompare(findChild(section, "criterion-add"), "visible", false)
            verify(findChild(section, "criterion-remove-artist").enabled)
        }

        function test_requestsWhileBusyAreIgnored() {
            const section = customOrder()
            tryCompare(section.model, "busy", false)
            section.model.recalculate()
            compare(section.model.busy, true)
            section.model.chooseOrder("manual")
            click(findChild(section, "settings-shelf-order-artistYear"))
            tryCompare(section.model, "busy", false)
            wait(50)
            compare(section.model.order, "custom")
        }

        function test_theRecalculationTellsHowManyPositionsChanged() {
            seed(1, 1)
            let section = openOrder()
            click(findChild(section, "settings-shelf-order-recalculate"))
            tryVerify(() => snack() && snack().visible && findChild(snack(), "snack-bar-text").text === "All positions were already in order", 5000)
            sql("UPDATE copies SET position = 5 WHERE id = 'c1'")
            restart()
            section = openOrder()
            click(findChild(section, "settings-shelf-order-recalculate"))
            tryVerify(() => findChild(snack(), "snack-bar-text").text === "1 position updated", 5000)
            compare(location("c1"), "k1:1")
        }
    }
}
