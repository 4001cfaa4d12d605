// The drawing of a shelf: columns, the geometry to scale, heights, spines and fill texts.
#include "features/shelves/shelf_drawing.h"
#include "shelf_builders.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorvale;
using namespace quorvale::test;

namespace {

QList<int> rowLengths(const ShelfGeometry &geometry)
{
    QList<int> lengths;
    for (const QStringList &row : geometry.rows)
        lengths.append(int(row.size()));
    return lengths;
}

TEST(ShelfColumns, ByCountUnlessAPositiveCountIsStored)
{
    struct Case {
        int compartments;
        std::optional<qint64> stored;
        int columns;
        QList<int> rows;
    };
    const Case cases[] = {
        {0, std::nullopt, 1, {}},       {1, std::nullopt, 1, {1}},        {4, std::nullopt, 4, {4}},
        {5, std::nullopt, 3, {3, 2}},   {9, std::nullopt, 3, {3, 3, 3}},  {10, std::nullopt, 4, {4, 4, 2}},
        {3, 8, 3, {3}},                 {6, 0, 3, {3, 3}},                {6, -2, 3, {3, 3}},
        {6, 2, 2, {2, 2, 2}},           {0, 5, 1, {}},
    };
    for (const Case &c : cases) {
        const ShelfWithStats shelf = evenShelf(c.compartments, 300, c.stored);
        EXPECT_EQ(shelfColumns(shelf), c.columns) << c.compartments << " stored " << c.stored.value_or(-99);
        const auto geometry = ShelfGeometry::of(shelf);
        EXPECT_EQ(geometry ? rowLengths(*geometry) : QList<int>(), c.rows) << c.compartments;
    }
}

TEST(ShelfGeometryTest, MissingSizesTakeTheUpperMedianOfTheKnownOnes)
{
    // Five compartments in rows of three and two; the one without a width takes 500 (upper
    // median of four), and without any height every compartment is as tall as that width.
    const auto geometry = ShelfGeometry::of(shelfOf({CompartmentBuilder("a").sized(300), CompartmentBuilder("b").sized(400),
                                                     CompartmentBuilder("c").sized(500), CompartmentBuilder("d").sized(600),
                                                     CompartmentBuilder("e")}));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->widths.value("e"), 500);
    for (const QString id : {"a", "b", "c", "d", "e"})
        EXPECT_EQ(geometry->heights.value(id), 500) << id.toStdString();
    EXPECT_EQ(geometry->rowHeights, QList<double>({500, 500}));
    EXPECT_EQ(geometry->totalWidth, 18 + 318 + 418 + 518); // the wider first row
    EXPECT_EQ(geometry->totalHeight, 18 + 518 + 518);

    // Heights known for some: the others take the higher of the two middle values.
    const auto partial = ShelfGeometry::of(shelfOf({CompartmentBuilder("a").sized(300, 200),
                                                    CompartmentBuilder("b").sized(300),
                                                    CompartmentBuilder("c").sized(300, 400)}));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->heights.value("b"), 400);
    EXPECT_EQ(partial->rowHeights, QList<double>({400}));
}

TEST(ShelfGeometryTest, ATallerCompartmentSetsItsRowHeight)
{
    const auto geometry =
        ShelfGeometry::of(shelfOf({CompartmentBuilder("a").sized(300, 300), CompartmentBuilder("b").sized(400, 350)}));
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->rowHeights, QList<double>({350}));
    EXPECT_EQ(geometry->heights.value("a"), 300); // stands on the row's floor, frame above it
    EXPECT_EQ(geometry->totalWidth, 18 + 318 + 418);
    EXPECT_EQ(geometry->totalHeight, 18 + 350 + 18);
}

TEST(ShelfGeometryTest, NoneWithoutCompartmentsOrWidths)
{
    EXPECT_FALSE(ShelfGeometry::of(shelfOf({})));
    EXPECT_FALSE(ShelfGeometry::of(evenShelf(3)));
    // A width of zero (stored by hand or received) is no measurement.
    EXPECT_FALSE(ShelfGeometry::of(evenShelf(2, 0)));
}

TEST(ShelfDiagramHeight, ScaledByTheGeometryAndNeverAboveTheFallback)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const ShelfWithStats measured = shelfOf({CompartmentBuilder("a").sized(1000, 500)}); // 1036 × 536
    struct Case {
        const ShelfWithStats *shelf;
        double width;
        double fallback;
        double height;
    };
    const ShelfWithStats unmeasured = evenShelf(4);
    const Case cases[] = {
        {&measured, 518, 300, 268}, {&measured, 518, 260, 260}, {&measured, infinity, 170, 170},
        {&measured, std::numeric_limits<double>::quiet_NaN(), 170, 170}, {&unmeasured, 518, 260, 260},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(shelfDiagramHeightFor(*c.shelf, c.width, c.fallback), c.height) << c.width << " " << c.fallback;
}

TEST(ShelfAspect, ToScaleElseTheGridElseAWideFrame)
{
    EXPECT_DOUBLE_EQ(shelfAspectRatio(shelfOf({CompartmentBuilder("a").sized(1000, 500)})), 1036.0 / 536.0);
    EXPECT_DOUBLE_EQ(shelfAspectRatio(evenShelf(5)), 3.0 / 2.0);
    EXPECT_DOUBLE_EQ(shelfAspectRatio(evenShelf(2)), 2.0);
    EXPECT_DOUBLE_EQ(shelfAspectRatio(shelfOf({})), 1.6);
}

TEST(SpineLayout, RecordsAtTheirRealSizeWrapUpwardsAndStopWhenFull)
{
    // An LP compartment 8 mm wide and 630 mm high in a cell of 80 × 630: each LP is 40 wide, 315 high.
    CompartmentBuilder full("k");
    full.sized(8, 630).forMedia("lp");
    for (const QString id : {"1", "2", "3", "4", "5"})
        full.lp(id);
    const QList<LaidOutSpine> spines = layoutSpines(full, {80, 630}, QColor(0xFFE8603C));
    QList<QRectF> rects;
    QStringList ids;
    for (const LaidOutSpine &spine : spines) {
        rects.append(spine.rect);
        ids.append(spine.copyId);
    }
    EXPECT_EQ(ids, QStringList({"1", "2", "3", "4"})); // the fifth has no room left
    EXPECT_EQ(rects, QList<QRectF>({{0, 315, 40, 315}, {40, 315, 40, 315}, {0, 0, 40, 315}, {40, 0, 40, 315}}));

    // A CD-only compartment without media, sizes or capacity: CD item, 240 mm wide, 330 mm high.
    const QList<LaidOutSpine> cds = layoutSpines(CompartmentBuilder("c").cd("x"), {240, 330}, QColor(0xFFE8603C));
    ASSERT_EQ(cds.size(), 1);
    EXPECT_EQ(cds.first().rect, QRectF(0, 330 - 125, 10.4, 125));

    // Without a width the capacity measures the compartment: 10 LPs are 40 mm, so a double LP takes a fifth.
    const QList<LaidOutSpine> counted =
        layoutSpines(CompartmentBuilder("d").holding(10).lp("y", std::nullopt, 2), {100, 330}, QColor(0xFFE8603C));
    ASSERT_EQ(counted.size(), 1);
    EXPECT_DOUBLE_EQ(counted.first().rect.width(), 20);
    EXPECT_DOUBLE_EQ(counted.first().rect.height(), 315); // min(330 × 315 / 330, 330)

    EXPECT_TRUE(layoutSpines(CompartmentBuilder("e"), {80, 80}, Qt::red).isEmpty());
    EXPECT_TRUE(layoutSpines(CompartmentBuilder("f").lp("z"), {0, 80}, Qt::red).isEmpty());
}

TEST(SpineLayout, CoverColoursElseShadesOfTheShelfThatRepeatForTheCompartment)
{
    const QColor shelf(0xFF3A7BD5);
    CompartmentBuilder mixed("k1");
    mixed.sized(400, 330).lp("a", 0xFF112233).lp("b").lp("c");
    const QList<LaidOutSpine> first = layoutSpines(mixed, {400, 330}, shelf);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first.at(0).color, QColor(0xFF112233));
    for (const LaidOutSpine &spine : first.mid(1)) {
        EXPECT_NEAR(spine.color.hslHueF(), shelf.hslHueF(), 0.01);
        EXPECT_GE(spine.color.lightnessF(), 0.25 - 0.005);
        EXPECT_LT(spine.color.lightnessF(), 0.70 + 0.005);
    }
    // The same compartment gets the same shades on every repaint; another one others.
    EXPECT_EQ(layoutSpines(mixed, {400, 330}, shelf), first);
    CompartmentBuilder other = mixed;
    other.stats.compartment.id = "k2";
    EXPECT_NE(layoutSpines(other, {400, 330}, shelf).at(1).color, first.at(1).color);
}

TEST(CompartmentFillTest, CountWithoutCapacityElseRoundedPlacesOverCapacity)
{
    CompartmentBuilder counted("a");
    for (int i = 0; i < 12; ++i)
        counted.lp(QString::number(i));
    for (int i = 0; i < 3; ++i)
        counted.cd(QStringLiteral("cd") + QString::number(i));
    EXPECT_EQ(CompartmentUsage::of(counted).text("/"), "15");

    CompartmentBuilder measured("b");
    measured.holding(60).forMedia("lp");
    for (int i = 0; i < 36; ++i)
        measured.lp(QString::number(i));
    measured.ep("e1").ep("e2"); // 36 + 2 × 0.75 = 37.5 places
    const CompartmentUsage fill = CompartmentUsage::of(measured);
    EXPECT_EQ(fill.text("/"), "38/60");
    EXPECT_EQ(fill.text(" / "), "38 / 60");
    EXPECT_DOUBLE_EQ(*fill.ratio(37.5), 37.5 / 60);
    // A capacity of 0 or below (the fields let it through) has no share to draw.
    EXPECT_FALSE(CompartmentUsage::of(CompartmentBuilder("c").holding(0)).ratio(3));
    EXPECT_FALSE(CompartmentUsage::of(CompartmentBuilder("d").holding(-5)).ratio(3));
    EXPECT_FALSE(CompartmentUsage::of(CompartmentBuilder("e")).ratio(3));
}

} // namespace
