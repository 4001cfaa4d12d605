/*
 * Checks the cover grid's geometry as plain arithmetic: a text height and a width go in, and
 * column count, tile size and strides come out.
 */
#include "app/theme/type_scale.h"
#include "features/collection/cover_grid_delegate.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace quorvale;

TEST(CoverGridDelegateTest, ColumnsFollowTheWidthAtEachStep)
{
    const CoverGridDelegate delegate(40.4);
    struct Case {
        double width;
        int columns;
        double tileWidth;
    };
    // Gaps between columns are 16, so 413 with three columns leaves (413 - 32) / 3 per tile, and
    // 207 with two leaves 95.5. The column count goes up just past 206 and 412, while a width of 0
    // still gives one column.
    const QList<Case> cases{{0, 1, 0}, {100, 1, 100}, {206, 1, 206}, {207, 2, 95.5}, {412, 2, 198}, {413, 3, (413 - 32) / 3.0}};
    for (const Case &c : cases) {
        const CoverGridLayout layout = delegate.getLayout(c.width);
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_DOUBLE_EQ(layout.tileWidth, c.tileWidth) << c.width;
        // For a width of 100 the text area of 40.4 becomes 41, so the tile is 142 high and the
        // next row starts at 160.
        EXPECT_DOUBLE_EQ(layout.tileHeight, 41 + c.tileWidth + 1) << "square cover, text area rounded up, 1 of slack";
        EXPECT_DOUBLE_EQ(layout.rowStride, layout.tileHeight + 18);
        EXPECT_DOUBLE_EQ(layout.columnStride, c.tileWidth + 16);
    }
    EXPECT_TRUE(delegate.getLayout(300, true).reversed);
    EXPECT_FALSE(CoverGridDelegate(40.4).shouldRelayout(delegate));
    EXPECT_TRUE(CoverGridDelegate(41).shouldRelayout(delegate));
}

TEST(CoverGridDelegateTest, TextExtentHoldsTheTileLinesAndGrowsWithTheText)
{
    const TypeScale standard = TypeScale::on(QFont(), 1.0);
    const double extent = CollectionGridTileText::textExtent(standard);
    // Title and artist lines, the gaps of 7 and 4, and a media line at least as high as the badge.
    const double lines = QFontMetricsF(standard.titleSmall).height() + QFontMetricsF(standard.bodySmall).height();
    EXPECT_GE(extent, lines + 7 + 4 + 11 + 4);
    const double larger = CollectionGridTileText::textExtent(TypeScale::on(QFont(), 1.5));
    EXPECT_GT(larger, extent * 1.3) << "larger text gives every tile a higher text area";
    // The width is the same on both sides, so the text extent alone makes the difference.
    EXPECT_GT(CoverGridDelegate(larger).getLayout(400).tileHeight, CoverGridDelegate(extent).getLayout(400).tileHeight);
}
