// Shelves and compartments: creation order and names, edits, deletion, statistics and streams.
#include "data/db/database_test_support.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "l10n/l10n_lookup.h"
#include "shelf_fixture.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct ShelfRepositoryTest : ::testing::Test {
    ShelfWorld w;
    // Must stay below `w`: members are initialized in declaration order, and this one takes its
    // database and writer.
    ShelfRepository shelves{*w.db, w.writer};

    // Runs the event loop until the stream has loaded `count` times (at most ten seconds).
    template<typename Stream>
    void settle(Stream &stream, int count)
    {
        // The count is a total since the stream was made, not since the last call, so successive
        // calls pass 1, 2, 3. More loads than asked for also pass.
        waitUntil([&] { return stream.emissions() >= count; });
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_GE(stream.emissions(), count);
    }
    // Gives up silently at the deadline, so the caller has to check the condition afterwards.
    static void waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done() && !deadline.hasExpired()) {
            // A short nested loop delivers pending events between two checks; a plain sleep would
            // block the very events being waited for.
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
};

// There is no zero digit, so the step to the next letter is index / 26 - 1. For 702 the last
// letter is 702 % 26 = 0, A, and 702 / 26 - 1 = 26 is again AA, giving AAA. One and two letters
// cover 26 + 676 = 702 names, hence ZZ at 701.
TEST(CompartmentNameTest, LettersInBijectiveBase26)
{
    const std::pair<int, const char *> cases[] = {{0, "A"},   {25, "Z"},  {26, "AA"},  {27, "AB"},
                                                  {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto &[index, name] : cases)
        EXPECT_EQ(ShelfRepository::compartmentName(index), name) << index;
}

TEST_F(ShelfRepositoryTest, CreateShelfAppendsAndNamesItsCompartments)
{
    const CompartmentSpec spec{330, 340, 320, CompartmentMedia::lp, 80};
    NewShelf hall;
    hall.room = QString("Living");
    hall.compartmentCount = 3;
    // One spec for three compartments: the rows below show it applied to all of them.
    hall.specs = {spec};
    const QString first = await(shelves.createShelf(" Hall ", hall));
    // The name keeps its outer spaces, and the color comes from createShelf, as the test sets
    // none. `rows` joins columns with "|".
    EXPECT_EQ(w.rows("SELECT name, room, color, sort_order FROM shelves WHERE id = ?", {first}),
              QStringList({" Hall |Living|4293419068|0"}));
    EXPECT_EQ(w.rows("SELECT name, sort_order, width_mm, height_mm, depth_mm, media, capacity FROM compartments "
                     "WHERE shelf_id = ? ORDER BY sort_order", {first}),
              QStringList({currentL10n().appDefaultCompartmentName("A") + "|0|330|340|320|lp|80",
                           currentL10n().appDefaultCompartmentName("B") + "|1|330|340|320|lp|80",
                           currentL10n().appDefaultCompartmentName("C") + "|2|330|340|320|lp|80"}));
    // Without specs the size, media and capacity columns stay NULL.
    NewShelf one;
    one.compartmentCount = 1;
    const QString bare = await(shelves.createShelf("Bare", one));
    EXPECT_EQ(w.rows("SELECT width_mm, media, capacity FROM compartments WHERE shelf_id = ?", {bare}),
              QStringList({"NULL|NULL|NULL"}));
    // Orders of deleted shelves are used again.
    await(shelves.deleteShelf(bare));
    // Hall holds 0 and the deleted shelf held 1, so the next shelf gets 1 rather than 2.
    const QString third = await(shelves.createShelf("Third"));
    EXPECT_EQ(w.rows("SELECT sort_order FROM shelves WHERE id = ?", {third}), QStringList({"1"}));
    const QList<ShelfWithStats> all = await(shelves.getShelves());
    ASSERT_EQ(all.size(), 2);
    // Three compartments of 80 each.
    EXPECT_EQ(all.at(0).capacity(), 240);
    EXPECT_EQ(all.at(1).capacity(), std::nullopt); // no compartments
    EXPECT_EQ(all.at(1).used(), 0);
}

TEST_F(ShelfRepositoryTest, EditsWriteExactlyTheirColumns)
{
    NewShelf two;
    two.compartmentCount = 2;
    const QString shelf = await(shelves.createShelf("Hall", two));
    // Passing no room clears the "room" column instead of keeping it; 0xFF000000 reads back as
    // 4278190080, and the sort order is not touched.
    await(shelves.updateShelf(shelf, "Hall 2", QString("oak"), std::nullopt, 0xFF000000, 4));
    EXPECT_EQ(w.rows("SELECT name, description, room, color, columns, sort_order FROM shelves"),
              QStringList({"Hall 2|oak|NULL|4278190080|4|0"}));
    const QStringList ids = w.rows("SELECT id FROM compartments ORDER BY sort_order");
    await(shelves.updateCompartment(ids.at(0), "Top", QString("left"), {300, std::nullopt, 300, CompartmentMedia::cd, 50}));
    // Saves the measurements alone: the second compartment keeps its default name and its empty
    // description.
    await(shelves.saveCompartmentSpecs({{ids.at(1), {std::nullopt, 200, 200, CompartmentMedia::ep, std::nullopt}}}));
    EXPECT_EQ(w.rows("SELECT name, description, width_mm, height_mm, depth_mm, media, capacity FROM compartments "
                     "ORDER BY sort_order"),
              QStringList({"Top|left|300|NULL|300|cd|50",
                           currentL10n().appDefaultCompartmentName("B") + "|NULL|NULL|200|200|ep|NULL"}));
    // Saving identical specs again must add nothing to the change log.
    const qint64 before = w.changeCount();
    await(shelves.saveCompartmentSpecs({{ids.at(1), {std::nullopt, 200, 200, CompartmentMedia::ep, std::nullopt}}}));
    EXPECT_EQ(w.changeCount(), before);
}

TEST_F(ShelfRepositoryTest, DeletingAShelfUnplacesTheCopiesOfEveryCompartment)
{
    w.twoCompartments();
    w.copy(SeedCopy("a").in("k1", 1));
    w.copy(SeedCopy("b").in("k2", 1));
    w.write("placement_rules", "rule:@other|vinyl", {{"target", "@other"}, {"media_type", "vinyl"}, {"compartment_ids", "[\"k1\"]"}});
    await(shelves.deleteShelf("s1"));
    // Deletion is a flag, so all three rows are still there; ORDER BY 1 sorts the combined result
    // by id.
    EXPECT_EQ(w.rows("SELECT id, deleted FROM shelves UNION ALL SELECT id, deleted FROM compartments ORDER BY 1"),
              QStringList({"k1|1", "k2|1", "s1|1"}));
    EXPECT_EQ(w.location("a"), "-:-");
    EXPECT_EQ(w.location("b"), "-:-");
    // Rules keep the id; the snapshot's slots no longer offer it.
    EXPECT_EQ(w.rows("SELECT compartment_ids FROM placement_rules"), QStringList({"[\"k1\"]"}));
    EXPECT_TRUE(await(SortingRepository(*w.db, w.writer).compartmentSlots()).isEmpty());
}

// Covers a compartment with a set medium and one misfit (k1), a cd majority (k2), only 7-inch
// records (k3) and a copy whose release is deleted (k4).
TEST_F(ShelfRepositoryTest, StatisticsCountPlacesAndSuggestMedia)
{
    w.twoCompartments();
    w.compartment("k3", "s1", 2);
    w.compartment("k4", "s1", 3);
    w.write("compartments", "k4", {{"media", "mixed"}, {"capacity", 10}});
    w.write("compartments", "k1", {{"media", "lp"}, {"capacity", 10}});
    w.copy(SeedCopy("lp2").in("k1", 1));
    w.write("editions", "e-lp2", {{"format", "doubleLp"}, {"disc_count", 2}});
    w.copy(SeedCopy("cd").in("k1", 2).asCd());
    for (const QString id : {"v1", "v2"})
        w.copy(SeedCopy(id).in("k2"));
    for (const QString id : {"c1", "c2", "c3"})
        w.copy(SeedCopy(id).in("k2").asCd());
    for (const QString id : {"s1", "s2"}) {
        w.copy(SeedCopy(id).in("k3"));
        w.write("editions", "e-" + id, {{"format", "inch7"}});
    }
    w.write("images", "img", {{"owner_type", "edition"}, {"owner_id", "e-s1"}, {"hash", "h1"}, {"kind", "front"}});
    // Inserted straight into the database rather than through the writer. The hash links this
    // color to the front image of edition e-s1.
    await(w.db->execute("INSERT INTO image_features (hash, color) VALUES ('h1', 4278190335)", {}, {"image_features"}));
    w.copy(SeedCopy("x").in("k4"));
    w.write("releases", "r-x", {{"deleted", 1}});

    const QList<ShelfWithStats> all = await(shelves.getShelves());
    ASSERT_EQ(all.size(), 1);
    const QList<CompartmentStats> &k = all.first().compartments;
    ASSERT_EQ(k.size(), 4);
    // The double LP takes 2 places and the cd 10.4 / 4.0 = 2.6, together 4.6, which `used` reports
    // as 5.
    EXPECT_DOUBLE_EQ(k[0].places(), 2.0 + 10.4 / 4.0);
    EXPECT_EQ(k[0].used(), 5);
    // The cd is the misfit in a compartment set to lp.
    EXPECT_EQ(k[0].misplaced(), 1);
    // Three cds against two records, with no medium set on the compartment.
    EXPECT_EQ(k[1].suggestedMedia(), CompartmentMedia::cd);
    EXPECT_EQ(k[2].suggestedMedia(), CompartmentMedia::ep);
    EXPECT_EQ(k[2].spines.first().color, 4278190335LL);
    // The medium set on the compartment wins over its content, a single record.
    EXPECT_EQ(k[3].suggestedMedia(), CompartmentMedia::mixed);
    EXPECT_TRUE(k[3].spines.isEmpty()); // counted without a spine: its release is gone
    EXPECT_DOUBLE_EQ(k[3].places(), 1.0);
    // Vinyl: lp2, v1, v2, s1, s2 and x. Cd: the one in k1 and the three in k2.
    EXPECT_EQ(all.first().vinyl(), 6);
    EXPECT_EQ(all.first().cd(), 4);
    // k1 and k4 hold 10 each, but k2 and k3 have no capacity, so the shelf has no total.
    EXPECT_EQ(all.first().capacity(), std::nullopt);
    // Equal counts are not cd.
    w.write("copies", "c1", {{"compartment_id", QVariant()}});
    // With c1 gone k2 holds two of each, so cd needs a real majority to be suggested.
    CompartmentStats equal = await(shelves.getShelves()).first().compartments[1];
    EXPECT_EQ(equal.vinyl, equal.cd);
    EXPECT_EQ(equal.suggestedMedia(), CompartmentMedia::lp);
    // Zero against zero is a tie as well, hence lp.
    CompartmentStats empty{};
    EXPECT_EQ(empty.suggestedMedia(), CompartmentMedia::lp);
}

TEST_F(ShelfRepositoryTest, StreamsFollowTheirTables)
{
    w.twoCompartments();
    auto shelvesStream = shelves.watchShelves();
    // The first load comes without any write; waiting for it keeps it from being mistaken for the
    // reaction to the rename.
    settle(*shelvesStream, 1);
    EXPECT_EQ(shelvesStream->value()->first().shelf.name, "Shelf");
    w.write("shelves", "s1", {{"name", "Hall"}});
    settle(*shelvesStream, 2);
    EXPECT_EQ(shelvesStream->value()->first().shelf.name, "Hall");

    auto last = shelves.watchLastCompartment();
    settle(*last, 1);
    EXPECT_EQ(*last->value(), std::nullopt);
    await(shelves.rememberCompartment(QString("k2")));
    // Remembering none does not erase the earlier choice: k2 is still the value below.
    await(shelves.rememberCompartment(std::nullopt));
    settle(*last, 2);
    EXPECT_EQ(*last->value(), QString("k2"));
    // Deleting the remembered compartment makes the stream load again and report none.
    await(shelves.deleteCompartment("k2"));
    settle(*last, 3);
    EXPECT_EQ(*last->value(), std::nullopt);

    // No compartment id selects the copies without location.
    auto contents = shelves.watchCompartmentContents(std::nullopt);
    settle(*contents, 1);
    EXPECT_TRUE(contents->value()->isEmpty());
    w.copy(SeedCopy("u"));
    // Waits for content instead of a load count, because seeding one copy takes several writes and
    // an early load may still be empty.
    waitUntil([&] { return contents->value() && !contents->value()->isEmpty(); });
    ASSERT_EQ(contents->value()->size(), 1);
    EXPECT_EQ(contents->value()->first().copyId, "u");
}

TEST_F(ShelfRepositoryTest, ABurstOfChangesCostsOneMoreSnapshot)
{
    w.twoCompartments();
    SortingRepository sorting(*w.db, w.writer);
    auto snapshots = sorting.watchSnapshot();
    settle(*snapshots, 1);
    // The signals go out back to back with no event loop in between, so they can be gathered into
    // a single reload.
    for (int i = 0; i < 10; ++i)
        emit w.db->tablesChanged({"shelves"});
    settle(*snapshots, 2);
    // The condition is never true, so this simply runs events for 300 ms, giving a surplus load
    // time to show up before the exact count is checked.
    waitUntil([] { return false; }, 300); // nothing more may come
    EXPECT_EQ(snapshots->emissions(), 2);
    // A preference changes the snapshot too.
    auto order = CompartmentPositions::of(w.writer)->watchOrder();
    settle(*order, 1);
    // The value twoCompartments wrote by default.
    EXPECT_EQ(*order->value(), CompartmentOrder::manual);
    w.pref("shelves.compartmentOrder", "custom");
    settle(*order, 2);
    EXPECT_EQ(*order->value(), CompartmentOrder::custom);
    // Third load in total: the initial one, the burst, and now the preference.
    settle(*snapshots, 3);
    EXPECT_EQ(snapshots->value()->compartmentOrder, CompartmentOrder::custom);
}

} // namespace
