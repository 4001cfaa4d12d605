// Moving copies from the shelf screens: where they land, what the user is told, what Undo writes
// back, and failures told instead of thrown.
#include "data/repositories/shelf_fixture.h"
#include "data/repositories/shelf_repository.h"
#include "features/shelves/copy_moves.h"
#include "l10n/l10n_lookup.h"

#include "support/await.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// What a move told, in order: "show: …", "undo: …" or "error: …"; the last Undo offered is kept.
struct RecordedMessages : MoveMessages {
    QStringList told;
    std::function<void()> undo;

    void show(const QString &text) override { told.append("show: " + text); }
    // The action is kept without being run, so a test decides when Undo happens, even after the
    // object that offered it is gone.
    void showWithUndo(const QString &text, std::function<void()> action) override
    {
        told.append("undo: " + text);
        undo = std::move(action);
    }
    void showError(const QString &text) override { told.append("error: " + text); }
};

// The starting point for these tests: k1 holds a1 to a3 at positions 1 to 3, and k2, named Jazz,
// holds b1 and b2. Neither loose copy is in a compartment, but loose1 still has position 7.
// Members are built in the order they are declared: the repository needs the world's database and
// writer, and the previous language must be read before the constructor body switches to English.
struct CopyMovesTest : ::testing::Test {
    ShelfWorld w;
    std::shared_ptr<ShelfRepository> repository = std::make_shared<ShelfRepository>(*w.db, w.writer);
    std::shared_ptr<RecordedMessages> messages = std::make_shared<RecordedMessages>();
    QString previousLanguage = currentL10n().localeName();

    CopyMovesTest()
    {
        setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
        w.twoCompartments();
        w.write("shelves", "s1", {{"name", "Hall"}});
        w.write("compartments", "k2", {{"name", "Jazz"}});
        for (int i = 1; i <= 3; ++i)
            w.copy(SeedCopy(QString("a%1").arg(i)).titled(QString("Album %1").arg(i)).in("k1", i));
        for (int i = 1; i <= 2; ++i)
            w.copy(SeedCopy(QString("b%1").arg(i)).in("k2", i));
        w.copy(SeedCopy("loose1").titled("Loose"));
        // A position without a compartment is an unusual state that Undo has to bring back
        // exactly; it reads "-:7" in the checks, against "-:-" for loose2.
        w.write("copies", "loose1", {{"position", 7}});
        w.copy(SeedCopy("loose2"));
    }
    ~CopyMovesTest() override { setCurrentL10n(lookupAppLocalizations(previousLanguage)); }

    CopyMoves moves()
    {
        // The shelves are read once and captured by value, so the returned object works on a
        // snapshot and its callback does not reach back into this fixture.
        const QList<ShelfWithStats> shelves = await(repository->getShelves());
        return CopyMoves(repository, [shelves] { return shelves; }, messages);
    }
    std::optional<QString> remembered() { return await(repository->lastCompartment()); }
};

TEST_F(CopyMovesTest, OneCopyLandsInFrontOfItsAnchorAndSaysWhereUnlessItStayedInItsCompartment)
{
    // The anchor b2 stood at 2, so a1 takes 2 and b2 moves to 3. The braces hold the dragged copy,
    // its title, the compartment it came from and the ids to move.
    await(moves().place("k2", {"a1", "Album 1", QString("k1"), {"a1"}}, QString("b2")));
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "a1:2", "b2:3"}));
    EXPECT_EQ(w.location("a1"), "k2:2");
    EXPECT_EQ(messages->told, QStringList({"show: “Album 1” → Jazz"}));
    EXPECT_EQ(remembered(), QString("k2"));

    // Reordering within the compartment is its own feedback: no message, nothing remembered.
    await(repository->rememberCompartment(QString("k1")));
    // Without an anchor the copy goes to the end. b2 is there already, so this move changes
    // nothing, while the next one sends b1 from 1 to 3 and closes the gap.
    await(moves().place("k2", {"b2", "Album", QString("k2"), {"b2"}}, std::nullopt));
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "a1:2", "b2:3"}));
    await(moves().place("k2", {"b1", "Album", QString("k2"), {"b1"}}, std::nullopt));
    EXPECT_EQ(w.contents("k2"), QStringList({"a1:1", "b2:2", "b1:3"}));
    EXPECT_EQ(messages->told.size(), 1);
    // k1 was remembered by hand before the two reorderings; had they remembered their target, this
    // would read k2.
    EXPECT_EQ(remembered(), QString("k1"));
}

TEST_F(CopyMovesTest, SeveralCopiesOfferAnUndoThatWritesBackEveryLocation)
{
    // The order of the ids decides the order of landing, wherever the copies come from: they take
    // 1 to 3 in front of b1, which pushes b1 to 4 and b2 to 5.
    await(moves().place("k2", {"a1", "Album 1", QString("k1"), {"a1", "loose1", "a3"}}, QString("b1")));
    EXPECT_EQ(w.contents("k2"), QStringList({"a1:1", "loose1:2", "a3:3", "b1:4", "b2:5"}));
    // Several copies are told by number with shelf and compartment, where a single one is told by
    // title and compartment.
    EXPECT_EQ(messages->told, QStringList({"undo: 3 copies → Hall · Jazz"}));
    EXPECT_EQ(remembered(), QString("k2"));
    ASSERT_TRUE(messages->undo);

    messages->undo();
    // Undo returns nothing to await, so the event loop runs until a1 is back, for at most five
    // seconds. The checks below expect the other locations to be back by then as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.location("a1") == "k1:1"; }, 5000));
    EXPECT_EQ(w.location("a3"), "k1:3");
    EXPECT_EQ(w.location("loose1"), "-:7");
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "b2:2"}));
    EXPECT_EQ(messages->told.size(), 1);
}

TEST_F(CopyMovesTest, CopiesWithoutALocationGoBehindTheLastCopyAndUndoLeavesThemAsTheyWere)
{
    await(moves().moveTo({"loose2", "loose1"}, "k2"));
    // The new positions follow the order of the ids passed in: loose2 comes first although loose1
    // had position 7 before.
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "b2:2", "loose2:3", "loose1:4"}));
    EXPECT_EQ(messages->told, QStringList({"undo: 2 copies → Hall · Jazz"}));
    EXPECT_EQ(remembered(), QString("k2"));

    messages->undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.location("loose1") == "-:7"; }, 5000));
    EXPECT_EQ(w.location("loose2"), "-:-");
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "b2:2"}));
}

TEST_F(CopyMovesTest, UnassigningSaysNothingAndOffersNoUndo)
{
    await(moves().unassign({"a2", "b1"}));
    EXPECT_EQ(w.location("a2"), "-:-");
    EXPECT_EQ(w.location("b1"), "-:-");
    EXPECT_TRUE(messages->told.isEmpty());
}

TEST_F(CopyMovesTest, FailuresAreToldAndNothingIsThrownOrRemembered)
{
    // The trigger makes each update of a copy fail inside the database, so the failure takes the
    // real path through the repository.
    w.rows("CREATE TRIGGER refuse BEFORE UPDATE ON copies BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    using Move = std::function<QCoro::Task<void>(CopyMoves &)>;
    const Move cases[] = {
        [](CopyMoves &m) { return m.place("k2", {"a1", "Album 1", QString("k1"), {"a1"}}, std::nullopt); },
        [](CopyMoves &m) { return m.place("k2", {"a1", "Album 1", QString("k1"), {"a1", "a2"}}, std::nullopt); },
        [](CopyMoves &m) { return m.moveTo({"loose2"}, "k2"); },
        [](CopyMoves &m) { return m.unassign({"a1"}); },
    };
    for (const Move &move : cases) {
        messages->told.clear();
        // Kept in a variable so that the object lives until its task has been awaited.
        CopyMoves copyMoves = moves();
        EXPECT_NO_THROW(await(move(copyMoves)));
        ASSERT_EQ(messages->told.size(), 1);
        EXPECT_TRUE(messages->told.first().startsWith("error: ")) << messages->told.first().toStdString();
        EXPECT_TRUE(messages->told.first().contains("disk is full")) << messages->told.first().toStdString();
    }
    EXPECT_EQ(remembered(), std::nullopt);
    EXPECT_EQ(w.contents("k1"), QStringList({"a1:1", "a2:2", "a3:3"}));

    // An Undo that cannot write is told as well.
    w.rows("DROP TRIGGER refuse");
    messages->told.clear();
    // This move has to succeed to hand over a fresh Undo. The trigger returns afterwards, so the
    // failure hits just the writing back, and the error becomes the second message after the
    // offer.
    await(moves().place("k2", {"a1", "Album 1", QString("k1"), {"a1", "a2"}}, std::nullopt));
    w.rows("CREATE TRIGGER refuse BEFORE UPDATE ON copies BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    messages->undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->told.size() == 2; }, 5000));
    EXPECT_TRUE(messages->told.last().startsWith("error: "));
}

TEST_F(CopyMovesTest, AMoveEndsAndItsUndoWorksAfterWhoeverStartedItIsGone)
{
    // The lambda returns the task and destroys the object that made it before the task is awaited.
    // The move and its Undo therefore must not depend on that object still existing.
    QCoro::Task<void> running = [this] {
        CopyMoves startedBy = moves();
        return startedBy.place("k2", {"a1", "Album 1", QString("k1"), {"a1", "a2"}}, std::nullopt);
    }();
    await(std::move(running));
    EXPECT_EQ(w.contents("k2"), QStringList({"b1:1", "b2:2", "a1:3", "a2:4"}));
    ASSERT_TRUE(messages->undo);
    messages->undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.location("a2") == "k1:2"; }, 5000));
}

} // namespace
