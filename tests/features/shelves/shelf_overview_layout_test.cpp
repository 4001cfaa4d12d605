// The arrangement of the shelf cards on the overview.
#include "features/shelves/shelf_overview_layout.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvale;

namespace {

const QSizeF chrome{28, 90};
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ShelfOverviewLayoutTest, NothingToArrangeGivesNoRows)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double width : {0.0, -10.0, infinity, nan})
        EXPECT_EQ(ShelfOverviewLayout::compute({1.0}, chrome, 800, width), ShelfOverviewLayout()) << width;
    EXPECT_EQ(ShelfOverviewLayout::compute({}, chrome, 800, 1000), ShelfOverviewLayout());
}

TEST(ShelfOverviewLayoutTest, OneShelfTakesItsNaturalHeightWithinTheViewButNeverLessThanARow)
{
    // Aspect 2 on 1,000: the drawing is 972 wide, so naturally 486 high plus 90 of chrome.
    struct Case {
        double available;
        double extent;
    };
    const Case cases[] = {{800, 576}, {infinity, 576}, {std::numeric_limits<double>::quiet_NaN(), 576},
                          {300, 300}, {100, 280},      {-50, 280}};
    for (const Case &c : cases) {
        const ShelfOverviewLayout layout = ShelfOverviewLayout::compute({2.0}, chrome, c.available, 1000);
        EXPECT_EQ(layout.rowSizes, QList<int>({1})) << c.available;
        EXPECT_EQ(layout.rowExtents, QList<double>({c.extent})) << c.available;
    }
    // A shelf whose natural height is below a row keeps it.
    EXPECT_EQ(ShelfOverviewLayout::compute({8.0}, chrome, 100, 1000).rowExtents, QList<double>({121.5 + 90}));
}

TEST(ShelfOverviewLayoutTest, TheRowCountWithTheLargestVisibleDrawingsWins)
{
    // Five shelves on 1,000: at most three cards per row, so two to five rows are tried.
    struct Case {
        const char *what;
        double aspect;
        double available;
        QList<int> rows;
    };
    const Case cases[] = {
        // Wide shelves with room to spare grow by standing alone.
        {"wide, tall view", 4.0, 2000, {1, 1, 1, 1, 1}},
        // Tall shelves in a short view: three and two, each row shares the height.
        {"tall, short view", 0.5, 600, {3, 2}},
    };
    for (const Case &c : cases) {
        const ShelfOverviewLayout layout = ShelfOverviewLayout::compute(QList<double>(5, c.aspect), chrome, c.available, 1000);
        EXPECT_EQ(layout.rowSizes, c.rows) << c.what;
        EXPECT_EQ(layout.rowExtents.size(), c.rows.size()) << c.what;
    }
    const ShelfOverviewLayout shared = ShelfOverviewLayout::compute(QList<double>(5, 0.5), chrome, 600, 1000);
    EXPECT_EQ(shared.rowExtents, QList<double>({292, 292})); // (600 − 16) / 2 each, both rows above their share
}

TEST(ShelfOverviewLayoutTest, RowsFollowTheShelfOrderWithTheLongerRowsFirst)
{
    // Seven shelves in three rows on 800 (three columns at most): 3, 2, 2.
    const ShelfOverviewLayout layout = ShelfOverviewLayout::compute(QList<double>(7, 0.4), chrome, 700, 800);
    int cards = 0;
    for (int size : layout.rowSizes)
        cards += size;
    EXPECT_EQ(cards, 7);
    for (qsizetype i = 1; i < layout.rowSizes.size(); ++i)
        EXPECT_LE(layout.rowSizes.at(i), layout.rowSizes.at(i - 1));
    for (double extent : layout.rowExtents)
        EXPECT_GE(extent, ShelfOverviewLayout::minRowHeight);
}

TEST(ShelfCardChromeTest, GrowsWithTheTextAndTheMeter)
{
    EXPECT_EQ(shelfCardChrome(1.0, false), QSizeF(28, 90));
    EXPECT_EQ(shelfCardChrome(1.0, true), QSizeF(28, 102));
    EXPECT_EQ(shelfCardChrome(1.5, false), QSizeF(28, 110));
}

} // namespace
