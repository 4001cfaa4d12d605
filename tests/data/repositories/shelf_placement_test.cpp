// Placing, moving and restoring copies; renumbering by the compartment order inside the same run.
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "shelf_fixture.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString K1 = QStringLiteral("k1");
const QString K2 = QStringLiteral("k2");

struct PlacementTest : ::testing::Test {
    ShelfWorld w;
    ShelfRepository shelves{*w.db, w.writer};

    void SetUp() override { w.twoCompartments("genreArtistYear"); }
    void manual() { w.pref("shelves.compartmentOrder", "manual"); }
    // Copies named by their artists' initials, standing 1..n in k1 in the order given.
    void stand(const QStringList &ids, const QString &compartment = K1)
    {
        for (qsizetype i = 0; i < ids.size(); ++i)
            w.copy(SeedCopy(ids.at(i)).by(ids.at(i) + " Artist").in(compartment, int(i + 1)));
    }
    QStringList order(const QString &compartment = K1)
    {
        QStringList ids;
        for (const QString &entry : w.contents(compartment))
            ids.append(entry.section(':', 0, 0));
        return ids;
    }
};

TEST_F(PlacementTest, PlaceCopiesInFrontOfAnAnchorInManualOrder)
{
    using L = PreviousLocation;
    const struct {
        QStringList moving;
        std::optional<QString> anchor;
        QStringList order;
        QList<L> previous;
    } cases[] = {
        // X from k2 before B: the result holds X's old place and B's and C's old positions.
        {{"X"}, QString("B"), {"A", "X", "B", "C"}, {L{"X", K2, 1}, L{"B", K1, 2}, L{"C", K1, 3}}},
        // C before A: only positions change.
        {{"C"}, QString("A"), {"C", "A", "B"}, {L{"C", K1, 3}, L{"A", K1, 1}, L{"B", K1, 2}}},
        // {B, C} before B lands before D: nothing changes, nothing is written.
        {{"B", "C"}, QString("B"), {"A", "B", "C"}, {}},
        // An anchor not in the compartment, or none, appends.
        {{"X"}, QString("Y"), {"A", "B", "C", "X"}, {L{"X", K2, 1}}},
        {{"X", "X"}, std::nullopt, {"A", "B", "C", "X"}, {L{"X", K2, 1}}},
        // Deleted and unknown copies fall away.
        {{"gone", "nobody", "X"}, QString("A"), {"X", "A", "B", "C"},
         {L{"X", K2, 1}, L{"A", K1, 1}, L{"B", K1, 2}, L{"C", K1, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.moving.join(',').toStdString());
        ShelfWorld world;
        world.twoCompartments();
        ShelfRepository repo(*world.db, world.writer);
        for (const QString id : {"A", "B", "C"})
            world.copy(SeedCopy(id).in(K1, QString("ABC").indexOf(id) + 1));
        world.copy(SeedCopy("X").in(K2, 1));
        world.copy(SeedCopy("gone").in(K2, 2));
        world.write("copies", "gone", {{"deleted", 1}});
        const qint64 before = world.changeCount();
        EXPECT_EQ(await(repo.placeCopies(c.moving, K1, c.anchor)), c.previous);
        QStringList expected;
        for (qsizetype i = 0; i < c.order.size(); ++i)
            expected.append(c.order.at(i) + ":" + QString::number(i + 1));
        EXPECT_EQ(world.contents(K1), expected);
        if (c.previous.isEmpty()) {
            EXPECT_EQ(world.changeCount(), before);
        }
    }
    EXPECT_EQ(await(shelves.placeCopies({}, K1)), QList<PreviousLocation>());
}

TEST_F(PlacementTest, PlaceWithoutTargetNumbersTheCopiesWithoutLocation)
{
    manual();
    stand({"A", "B"});
    w.copy(SeedCopy("U").by("U Artist"));
    await(shelves.placeCopy("B", std::nullopt, QString("U")));
    EXPECT_EQ(w.location("B"), "-:1");
    EXPECT_EQ(w.location("U"), "-:2");
    EXPECT_EQ(w.contents(K1), QStringList({"A:1"}));
}

TEST_F(PlacementTest, EveryOrderButManualResortsAfterPlaceAndMove)
{
    const struct {
        QString order;
        QStringList afterPlace;
        QStringList afterMove;
    } cases[] = {
        {"genreArtistYear", {"A", "B", "C", "X"}, {"A", "C", "X"}},
        {"artistYear", {"A", "B", "C", "X"}, {"A", "C", "X"}},
        {"custom", {"A", "B", "C", "X"}, {"A", "C", "X"}},
        {"manual", {"X", "C", "B", "A"}, {"X", "C", "A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order.toStdString());
        ShelfWorld world;
        world.twoCompartments();
        world.pref("shelves.compartmentCriteria", "artist");
        ShelfRepository repo(*world.db, world.writer);
        // Standing against the artist order: C, B, A.
        world.copy(SeedCopy("C").by("Coltrane").in(K1, 1));
        world.copy(SeedCopy("B").by("Basie").in(K1, 2));
        world.copy(SeedCopy("A").by("Armstrong").in(K1, 3));
        world.copy(SeedCopy("X").by("Xenakis").in(K2, 1));
        world.copy(SeedCopy("Y").by("Young").in(K2, 2));
        world.pref("shelves.compartmentOrder", c.order);
        await(repo.placeCopy("X", K1, QString("C")));
        QStringList expected;
        for (qsizetype i = 0; i < c.afterPlace.size(); ++i)
            expected.append(c.afterPlace.at(i) + ":" + QString::number(i + 1));
        EXPECT_EQ(world.contents(K1), expected);
        // The compartment the copy left is numbered again too (manual leaves its gap).
        EXPECT_EQ(world.contents(K2), c.order == "manual" ? QStringList({"Y:2"}) : QStringList({"Y:1"}));

        await(repo.moveCopies({"B"}, K2, true));
        expected.clear();
        for (qsizetype i = 0; i < c.afterMove.size(); ++i)
            expected.append(c.afterMove.at(i) + ":" + QString::number(c.order == "manual" && i == 2 ? 4 : i + 1));
        EXPECT_EQ(world.contents(K1), expected);
        EXPECT_EQ(world.contents(K2), c.order == "manual" ? QStringList({"Y:2", "B:3"}) : QStringList({"B:1", "Y:2"}));
    }
}

TEST_F(PlacementTest, MoveCopiesAppendsAfterTheHighestPosition)
{
    manual();
    w.copy(SeedCopy("A").in(K1, 7));
    w.copy(SeedCopy("B").in(K2, 1));
    w.copy(SeedCopy("C").in(K2, 2));
    w.copy(SeedCopy("D"));
    await(shelves.moveCopies({"C", "B"}, K1, true));
    EXPECT_EQ(w.contents(K1), QStringList({"A:7", "C:8", "B:9"}));
    // Into a compartment without positions the moved copies get none.
    for (const QString id : {"A", "B", "C"})
        w.write("copies", id, {{"position", QVariant()}});
    await(shelves.moveCopies({"D"}, K1, true));
    EXPECT_EQ(w.location("D"), "k1:-");
    // To none: no location at all.
    await(shelves.moveCopies({"C"}, std::nullopt));
    EXPECT_EQ(w.location("C"), "-:-");
}

TEST_F(PlacementTest, MoveEditionsReportsEveryLiveCopyAndWritesOnlyThoseElsewhere)
{
    manual();
    w.copy(SeedCopy("A").in(K1, 1));
    w.copy(SeedCopy("B").in(K2, 3));
    w.write("copies", "A2", {{"edition_id", "e-A"}, {"compartment_id", K2}, {"position", 4}});
    const qint64 mark = w.lastSeq();
    const QList<PreviousLocation> previous = await(shelves.moveEditions({"e-A", "e-B"}, K2));
    EXPECT_EQ(previous.size(), 3);
    EXPECT_TRUE(previous.contains(PreviousLocation{"A2", K2, 4}));
    EXPECT_EQ(w.location("A"), "k2:5");
    EXPECT_EQ(w.positionChanges(mark), QStringList({"A"}));
}

TEST_F(PlacementTest, RestoreBringsEveryCopyBackAndRearrangesBothCompartments)
{
    manual();
    stand({"A", "B", "C"});
    w.copy(SeedCopy("X").in(K2, 1));
    const QList<PreviousLocation> previous = await(shelves.placeCopy("X", K1, QString("B")));
    await(shelves.restoreLocations(previous));
    EXPECT_EQ(w.contents(K1), QStringList({"A:1", "B:2", "C:3"}));
    EXPECT_EQ(w.contents(K2), QStringList({"X:1"}));
}

// The mended fault: undo must not send a copy back into a compartment deleted in the meantime,
// where no screen would ever show it again.
TEST_F(PlacementTest, RestoreLeavesCopiesWithoutLocationWhenTheirCompartmentIsGone)
{
    w.copy(SeedCopy("A").in(K1, 1));
    w.copy(SeedCopy("B").in(K1, 2));
    const QList<PreviousLocation> previous = await(shelves.moveEditions({"e-A", "e-B"}, K2));
    await(shelves.deleteCompartment(K1));
    await(shelves.restoreLocations(previous));
    EXPECT_EQ(w.location("A"), "-:-");
    EXPECT_EQ(w.location("B"), "-:-");
    EXPECT_TRUE(w.contents(K2).isEmpty());

    // The same when only the shelf of the compartment went.
    w.shelf("s2");
    w.compartment("k3", "s2");
    w.copy(SeedCopy("C").in("k3", 1));
    const QList<PreviousLocation> moved = await(shelves.moveEditions({"e-C"}, K2));
    w.write("shelves", "s2", {{"deleted", 1}});
    await(shelves.restoreLocations(moved));
    EXPECT_EQ(w.location("C"), "-:-");
}

TEST_F(PlacementTest, DeletingACompartmentUnplacesItsCopiesFirst)
{
    stand({"A", "B", "C", "D", "E"});
    stand({"F"}, K2);
    const qint64 mark = w.lastSeq();
    await(shelves.deleteCompartment(K1));
    EXPECT_EQ(w.rows("SELECT entity || ':' || row_id || ':' || json_remove(fields, '$.updated_at') FROM change_log WHERE seq > ? ORDER BY seq", {mark}),
              QStringList({"copies:A:{\"compartment_id\":null,\"position\":null}",
                           "copies:B:{\"compartment_id\":null,\"position\":null}",
                           "copies:C:{\"compartment_id\":null,\"position\":null}",
                           "copies:D:{\"compartment_id\":null,\"position\":null}",
                           "copies:E:{\"compartment_id\":null,\"position\":null}",
                           "compartments:k1:{\"deleted\":1}"}));
    EXPECT_EQ(w.rows("SELECT COUNT(*) FROM copies WHERE deleted = 0"), QStringList({"6"}));
    EXPECT_EQ(w.contents(K2), QStringList({"F:1"}));
}

TEST_F(PlacementTest, CompartmentContentsListPositionedCopiesFirst)
{
    w.copy(SeedCopy("p2").by("Zed").in(K1, 2));
    w.copy(SeedCopy("p1").by("Zed").in(K1, 1));
    w.copy(SeedCopy("n2").by("Bix").from(1990).in(K1));
    w.copy(SeedCopy("n1").by("Bix").from(1950).in(K1));
    w.write("copies", "p1", {{"position", 1}});
    manual();
    QStringList ids;
    for (const ShelvedCopy &copy : await(shelves.compartmentContents(K1)))
        ids.append(copy.copyId);
    EXPECT_EQ(ids, QStringList({"p1", "p2", "n1", "n2"}));
}

} // namespace

// In manual order a copy moved to the front of its own full compartment stands first, and the
// others keep their order: nothing re-sorts them by id, however many there are.
TEST_F(PlacementTest, MovingACopyToTheFrontOfItsOwnLargeCompartmentKeepsTheManualOrder)
{
    manual();
    constexpr int count = 2000;
    w.copy(SeedCopy("A").in(K2, 1));
    // Ids run against the positions, so an order by id would show at once.
    const auto idAt = [](int position) { return QStringLiteral("c%1").arg(count + 1 - position, 4, 10, QLatin1Char('0')); };
    for (int position = 1; position <= count; ++position)
        w.write("copies", idAt(position), {{"edition_id", "e-A"}, {"compartment_id", K1}, {"position", position}});
    const QString moved = idAt(1500);
    QStringList expected{moved + ":1"};
    for (int position = 1, shown = 2; position <= count; ++position) {
        if (position != 1500)
            expected.append(idAt(position) + ":" + QString::number(shown++));
    }

    await(shelves.placeCopies({moved}, K1, idAt(1)));
    EXPECT_EQ(w.contents(K1), expected);

    // Typed as position 1 on the copy itself: it takes 1, no other copy moves.
    CollectionRepository collection(w.db, w.writer);
    const QString other = idAt(900);
    QStringList before = w.contents(K1);
    await(collection.moveCopy(other, K1, 1));
    EXPECT_EQ(w.location(other), "k1:1");
    QStringList after = w.contents(K1);
    ASSERT_TRUE(before.contains(other + ":901"));
    before.removeAll(other + ":901");
    after.removeAll(other + ":1");
    EXPECT_EQ(after, before);
}
