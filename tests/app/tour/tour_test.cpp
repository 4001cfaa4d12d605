#include "app/tour/tour_card_layout.h"
#include "app/tour/tour_controller.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A tour over a fixed set of anchors, each at its own place, with the after-frame check run until
// the tour rests on a step that has a target (as the overlay does frame after frame).
struct FakeTour {
    QSet<QString> anchors;
    TourController tour;

    explicit FakeTour(QSet<QString> present) : anchors(std::move(present))
    {
        tour.setRectFinder([this](const QString &name) -> std::optional<QRectF> {
            if (!anchors.contains(name))
                return std::nullopt;
            return QRectF(10, 20 * qHash(name) % 400, 40, 40);
        });
    }
    QString settle()
    {
        while (tour.running() && tour.view().isEmpty())
            tour.afterFrame(tour.index(), {});
        return tour.running() ? tour.view().value("id").toString() : QString("ended");
    }
};

const QSet<QString> kDesktopSidebar{"collection", "shelves", "wishlist", "scan", "settings"};

} // namespace

TEST(TourTest, DesktopTourHasFiveStepsAndSkipsSearchAndStore)
{
    FakeTour t(kDesktopSidebar);
    t.tour.start();
    QStringList seen;
    QStringList progress;
    while (t.settle() != "ended") {
        const QVariantMap view = t.tour.view();
        seen << view.value("id").toString();
        progress << QString("%1/%2").arg(view.value("position").toInt() + 1).arg(view.value("count").toInt());
        t.tour.goNext();
    }
    EXPECT_EQ(seen, QStringList({"scan", "collection", "shelves", "wishlist", "settings"}));
    EXPECT_EQ(progress, QStringList({"1/5", "2/5", "3/5", "4/5", "5/5"}));
}

TEST(TourTest, GoingBackSkipsBackwardsAndStopsAtTheFirstVisibleStep)
{
    FakeTour t(kDesktopSidebar);
    t.tour.start();
    while (t.settle() != "settings")
        t.tour.goNext();
    EXPECT_TRUE(t.tour.view().value("last").toBool());
    t.tour.goBack();
    EXPECT_EQ(t.settle(), "wishlist");  // the store step is passed over backwards too
    t.tour.goBack();
    t.tour.goBack();
    EXPECT_EQ(t.settle(), "collection");  // search is passed over
    t.tour.goBack();
    EXPECT_EQ(t.settle(), "scan");
    EXPECT_TRUE(t.tour.view().value("first").toBool());
    t.tour.goBack();  // nothing before the first step
    EXPECT_EQ(t.settle(), "scan");
}

TEST(TourTest, StoreStepOnlyWhereStoreModeIsOfferedAndItsTextFollowsTheAnchor)
{
    FakeTour t({"scan", "settings"});
    t.tour.setProperty("storeModeAvailable", true);
    t.tour.start();
    t.tour.goNext();
    EXPECT_EQ(t.settle(), "store");
    EXPECT_EQ(t.tour.view().value("anchor"), "scan");
    EXPECT_EQ(t.tour.view().value("textKey"), "tourStoreTextPhone");
    t.anchors.insert("store");
    EXPECT_EQ(t.tour.view().value("textKey"), "tourStoreText");
}

TEST(TourTest, MissingFirstStepMovesForwardAndAMovedTargetAsksForARebuild)
{
    FakeTour t({"collection"});
    t.tour.start();
    EXPECT_EQ(t.settle(), "collection");
    const QVariant rect = t.tour.view().value("rect");
    EXPECT_FALSE(t.tour.afterFrame(t.tour.index(), rect));
    EXPECT_TRUE(t.tour.afterFrame(t.tour.index(), QRectF(0, 0, 1, 1)));
    EXPECT_FALSE(t.tour.afterFrame(t.tour.index() + 1, {}));  // a check from an older frame
    t.tour.goNext();
    EXPECT_EQ(t.settle(), "ended");
}

TEST(TourCardLayoutTest, CardBesideBelowOrAboveTheHole)
{
    const QSizeF window(1280, 800);
    const QSizeF card(360, 200);
    EXPECT_EQ(TourCardLayout::maxCardSize(window), QSizeF(360, 768));
    EXPECT_EQ(TourCardLayout::maxCardSize(QSizeF(300, 500)), QSizeF(268, 468));
    // Narrow hole with room on its right: beside it, vertically centred and kept inside.
    EXPECT_EQ(TourCardLayout::position(window, card, QRectF(10, 300, 236, 40)), QPointF(258, 220));
    EXPECT_EQ(TourCardLayout::position(window, card, QRectF(10, 4, 236, 40)), QPointF(258, 16));
    // A hole wider than a third of the window: below it, centred and clamped.
    EXPECT_EQ(TourCardLayout::position(window, card, QRectF(0, 100, 500, 40)), QPointF(70, 152));
    // No room below: above it.
    EXPECT_EQ(TourCardLayout::position(window, card, QRectF(400, 700, 500, 60)), QPointF(470, 488));
    // Hole at the right edge: no room beside, the card stays 16 inside.
    EXPECT_EQ(TourCardLayout::position(window, card, QRectF(1200, 100, 70, 40)), QPointF(904, 152));
}
