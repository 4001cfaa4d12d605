#include "features/collection/collection_model_fixture.h"

#include "features/dashboard/dashboard_model.h"

#include <QThread>

using namespace quorvale;
using namespace quorvale::test;

namespace {

struct DashboardModelTest : CollectionModelFixture {
    DashboardModel model;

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
    for (const QVariant &value : model.counters())
        EXPECT_EQ(value.toInt(), 0);
}

TEST_F(DashboardModelTest, CountersFollowWritesAndReleasesCountEditionsWithCopies)
{
    open();
    const AddedCopy first = add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, std::nullopt, 11);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, first.editionId, 11);
    add(QStringLiteral("Kind of Blue"), {QStringLiteral("Miles Davis")}, 1959, {}, std::nullopt, 12);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.counters().value(QStringLiteral("copies")).toInt() == 3; }, 10000));
    const QVariantMap counters = model.counters();
    EXPECT_EQ(counters.value(QStringLiteral("editions")).toInt(), 2);
    EXPECT_EQ(counters.value(QStringLiteral("vinyl")).toInt(), 3);
    EXPECT_EQ(counters.value(QStringLiteral("cd")).toInt(), 0);
    EXPECT_EQ(counters.value(QStringLiteral("unlocated")).toInt(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.recent().size() == 2; }, 10000));
    EXPECT_EQ(model.recentState(), QStringLiteral("list"));
}

TEST_F(DashboardModelTest, RecentListHoldsTheLastTwentyNewestFirstAndTheGridWholeRows)
{
    for (int i = 0; i < 21; ++i) {
        add(QStringLiteral("Record %1").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("Artist")}, 1990 + i);
        // Additions within one millisecond stand in the order of their random ids: each gets a
        // later time, so the newest first is the order they were added in.
        QThread::msleep(2);
    }
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.recent().size() == DashboardModel::recentLimit; }, 10000));
    EXPECT_EQ(model.recent().first().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Record 20"));
    EXPECT_EQ(model.recent().last().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Record 01"));
    model.setGridWidth(1200);
    ASSERT_GT(model.gridColumns(), 1);
    EXPECT_EQ(model.recentInGrid().size(), DashboardModel::wholeRows(20, model.gridColumns()));
    EXPECT_EQ(model.recentInGrid().size() % model.gridColumns(), 0);
}
