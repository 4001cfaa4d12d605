/*
 * Tests the dashboard's counters, its recent list and the grid cut from that list. The layout
 * tests call static functions on plain numbers, while the model tests add copies through the
 * fixture and read the model after open() has attached the providers. Results arrive
 * asynchronously, so those tests wait on a condition before they compare.
 */
#include "features/collection/collection_model_fixture.h"

#include "features/dashboard/dashboard_model.h"

#include <QAbstractItemModelTester>
#include <QThread>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct DashboardModelTest : CollectionModelFixture {
    DashboardModel model;
    // Declared after the model because it takes one of the model's lists at construction; members
    // are destroyed in reverse, so the testers go first. Fatal mode aborts the run at the first
    // breach of the item model rules.
    QAbstractItemModelTester recentTester{model.recent(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester gridTester{model.recentInGrid(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    void open()
    {
        model.setProviders(&providers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.recentState() != QLatin1String("loading"); }, 10000));
    }
};

} // namespace

TEST(DashboardLayoutTest, CounterColumnsStepAtTheirWidths)
{
    const struct {
        double width;
        int columns;
    } cases[] = {{0, 2}, {559, 2}, {560, 3}, {1099, 3}, {1100, 6}, {2400, 6}};
    for (const auto &c : cases)
        EXPECT_EQ(DashboardModel::counterColumnsFor(c.width), c.columns) << c.width;
}

TEST(DashboardLayoutTest, AFullRecentGridShowsOnlyWholeRows)
{
    // A full list of 20 is cut down to a multiple of the columns if it fills more than one row: 20
    // in 7 columns gives 2 rows, 14 tiles.
    const struct {
        int count;
        int columns;
        int shown;
    } cases[] = {
        {20, 6, 18}, // three rows
        {19, 6, 19}, // not full: the last row partly filled
        {20, 4, 20},
        {20, 7, 14},
        {20, 20, 20}, // not more than one row
        {20, 24, 20},
        {0, 6, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DashboardModel::wholeRows(c.count, c.columns), c.shown) << c.count << " in " << c.columns;
}

TEST_F(DashboardModelTest, AnEmptyCollectionCountsNothingAndShowsTheEmptyState)
{
    open();
    EXPECT_EQ(model.recentState(), QStringLiteral("empty"));
    const DashboardCounters counters = model.counters();
    for (const int value : {counters.vinyl, counters.cd, counters.editions, counters.copies, counters.shelves, counters.unlocated})
        EXPECT_EQ(value, 0);
}

TEST_F(DashboardModelTest, CountersFollowWritesAndReleasesCountEditionsWithCopies)
{
    open();
    // Three copies, two editions: the second call passes the first one's editionId and adds a copy
    // to it, the third passes none and makes a new edition.
    const AddedCopy first = add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, std::nullopt, 11);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, first.editionId, 11);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, std::nullopt, 12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.counters().copies == 3; }, 10000));
    const DashboardCounters counters = model.counters();
    EXPECT_EQ(counters.editions, 2);
    EXPECT_EQ(counters.vinyl, 3);
    EXPECT_EQ(counters.cd, 0);
    EXPECT_EQ(counters.unlocated, 3);
    // Waited for separately, as up-to-date counters don't show that the recent list has caught up
    // too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.recent()->count() == 2; }, 10000));
    EXPECT_EQ(model.recentState(), QStringLiteral("list"));
}

TEST_F(DashboardModelTest, RecentListHoldsTheLastTwentyNewestFirstAndTheGridWholeRows)
{
    // One more than the limit of 20, so Record 00, the oldest, has to drop out and Record 01 comes
    // last.
    for (int i = 0; i < 21; ++i) {
        add(QStringLiteral("Record %1").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("Artist")}, 1990 + i);
        // Additions within one millisecond stand in the order of their random ids: each gets a
        // later time, so the newest first is the order they were added in.
        QThread::msleep(2);
    }
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.recent()->count() == DashboardModel::recentLimit; }, 10000));
    const auto title = [](const QVariantMap &row) { return row.value(QStringLiteral("tile")).toMap().value(QStringLiteral("title")).toString(); };
    EXPECT_EQ(title(model.recent()->rows().first()), QStringLiteral("Record 20"));
    EXPECT_EQ(title(model.recent()->rows().last()), QStringLiteral("Record 01"));
    const QString last = model.recent()->rows().last().value(QStringLiteral("editionId")).toString();
    EXPECT_EQ(model.recent()->indexOf(last), DashboardModel::recentLimit - 1);
    model.setGridWidth(1200);
    // With a single column the remainder check below would hold for whatever count the grid had.
    ASSERT_GT(model.gridColumns(), 1);
    EXPECT_EQ(model.recentInGrid()->count(), DashboardModel::wholeRows(20, model.gridColumns()));
    EXPECT_EQ(model.recentInGrid()->count() % model.gridColumns(), 0);
}
