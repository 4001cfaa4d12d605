// The plan screen's chips and overflow groups as lists: they change in place as the user chooses.
#include "features/sorting/shelving_plan_model.h"

#include "data/repositories/sorting_snapshot.h"
#include "domain/sorting/sorting_fixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Drives the plan model with a snapshot whose only compartment is too small, and checks that the
// lists of chips, overflow groups, fills and moves follow the user's choices. Each test shows the
// snapshot with its engine, turns on full mode, reads the key of the one overflow group and passes
// that key to choose(). Model testers in Fatal mode watch the lists throughout, so an inconsistent
// row signal stops the run at once.
SortableCopy rockLp(const QString &artist)
{
    SortableCopy copy = test::copyOf(artist, artist, 2000, {"Rock"});
    copy.format = ReleaseFormat::lp;
    // Medium and disc count are derived from the format set above, so the three fields agree
    // whatever copyOf filled in.
    copy.mediaType = mediaTypeOf(ReleaseFormat::lp);
    copy.discCount = defaultDiscCount(ReleaseFormat::lp);
    return copy;
}

// Three rock LPs for a rock LP compartment with room for one: one overflow group.
std::shared_ptr<const SortingSnapshot> crowdedShelf()
{
    auto snapshot = std::make_shared<SortingSnapshot>();
    snapshot->config = test::config();
    snapshot->copies = {rockLp("Adams"), rockLp("Beck"), rockLp("Cash")};
    const PlacementRule rule{"rock", SortMedium::lp, {"A"}};
    // The key is taken from the rule itself, so the entry can't be filed under another genre or
    // medium.
    snapshot->rules.insert(rule.key(), rule);
    // The 1 is the room: of three matching LPs one fits and two overflow.
    snapshot->compartmentSlots = {CompartmentSlot{"A", "Hall · A", 1, {}}};
    return snapshot;
}

// Keeps the row order, so comparing the result checks the order of the chips as well as which are
// chosen.
QStringList chosenMedia(const RecordListModel &media)
{
    QStringList chosen;
    for (const QVariantMap &chip : media.rows())
        if (chip.value("chosen").toBool())
            chosen.append(chip.value("medium").toString());
    return chosen;
}

} // namespace

TEST(ShelvingPlanModel, MediumChipsAndOverflowChoicesChangeTheirRowsInPlace)
{
    ShelvingPlanModel model;
    // The testers are attached before the snapshot is shown, so the first filling of the lists is
    // checked too.
    QAbstractItemModelTester mediaTester(model.inputs()->media(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester overflowTester(model.overflow()->groups(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto snapshot = crowdedShelf();
    model.showSnapshot(snapshot, std::shared_ptr<const SortingEngine>(snapshot->engine()));
    model.inputs()->setFullMode(true);

    ASSERT_EQ(model.inputs()->media()->count(), 3);
    const QStringList chosenAtFirst = chosenMedia(*model.inputs()->media());
    ASSERT_EQ(model.overflow()->groups()->count(), 1);
    const QString key = model.overflow()->groups()->valueAt(0, "key").toString();
    // Until the user decides, a group's choice is the empty string.
    EXPECT_EQ(model.overflow()->groups()->value(key, "choice").toString(), QString());

    // The spies start after the lists are filled, so resets during the setup don't count. A count
    // of 0 later means that the choices reached the view without rebuilding the list.
    QSignalSpy mediaResets(model.inputs()->media(), &QAbstractItemModel::modelReset);
    QSignalSpy overflowResets(model.overflow()->groups(), &QAbstractItemModel::modelReset);
    model.overflow()->choose(key, QStringLiteral("leave"));
    EXPECT_EQ(model.overflow()->groups()->value(key, "choice").toString(), QStringLiteral("leave"));
    // The same key works for a second choice, which replaces the first.
    model.overflow()->choose(key, QStringLiteral("overfill"));
    EXPECT_EQ(model.overflow()->groups()->value(key, "choice").toString(), QStringLiteral("overfill"));
    EXPECT_EQ(overflowResets.size(), 0) << "the group's card stays while its choice changes";

    // Toggling flips a chip, so the steps below only make sense if cd starts out chosen.
    ASSERT_EQ(chosenAtFirst, QStringList({"lp", "ep", "cd"}));
    model.inputs()->toggleMedium(QStringLiteral("cd"));
    EXPECT_EQ(chosenMedia(*model.inputs()->media()), QStringList({"lp", "ep"}));
    model.inputs()->toggleMedium(QStringLiteral("cd"));
    EXPECT_EQ(chosenMedia(*model.inputs()->media()), chosenAtFirst);
    EXPECT_EQ(mediaResets.size(), 0);
}

// The compartment fills and the moves are rows known by compartment and by copy: a decision that
// changes what a compartment holds changes its row's values.
TEST(ShelvingPlanModel, FillAndMoveRowsFollowTheOverflowDecision)
{
    ShelvingPlanModel model;
    GadgetList<PlanFillRow> *fills = model.summary()->fills();
    GadgetList<PlanMoveRow> *moves = model.summary()->moves();
    QAbstractItemModelTester fillsTester(fills, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester movesTester(moves, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto snapshot = crowdedShelf();
    model.showSnapshot(snapshot, std::shared_ptr<const SortingEngine>(snapshot->engine()));
    model.inputs()->setFullMode(true);
    ASSERT_EQ(model.overflow()->groups()->count(), 1);
    const QString key = model.overflow()->groups()->valueAt(0, "key").toString();

    // Overfilling puts all three LPs into the compartment: usage "3 / 1", marked as over, with the
    // first and last artist as subtitle.
    model.overflow()->choose(key, QStringLiteral("overfill"));
    std::optional<PlanFillRow> fill = fills->record("A");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->title, QStringLiteral("Hall · A"));
    EXPECT_EQ(fill->usage, QStringLiteral("3 / 1"));
    EXPECT_TRUE(fill->over);
    EXPECT_EQ(fill->subtitle, QStringLiteral("Adams … Cash"));
    QStringList moved;
    for (const PlanMoveRow &move : moves->records())
        moved.append(move.copyId);
    // rockLp uses the artist's name as the copy id, which is why the ids read like names.
    EXPECT_EQ(moved, QStringList({"Adams", "Beck", "Cash"}));
    EXPECT_EQ(model.summary()->moveCount(), 3);
    EXPECT_TRUE(model.canApply());

    model.overflow()->choose(key, QStringLiteral("leave"));
    // record() returned a value, not a view of the row, so it has to be fetched again after each
    // choice. With "leave", only Adams takes the single place, while Beck and Cash stay where they
    // are.
    fill = fills->record("A");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->usage, QStringLiteral("1 / 1"));
    EXPECT_FALSE(fill->over);
    EXPECT_EQ(moves->count(), 1);
    EXPECT_EQ(moves->get(0).value<PlanMoveRow>().copyId, QStringLiteral("Adams"));

    // Showing no snapshot must empty the rows and block applying, or the previous plan could still
    // be carried out.
    model.showSnapshot(nullptr, nullptr);
    EXPECT_EQ(fills->count(), 0);
    EXPECT_EQ(moves->count(), 0);
    EXPECT_FALSE(model.canApply());
}
