#include "quor_vision/host/rectangle_search.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale::host;

namespace {

// An axis-parallel candidate: its box is [x, x + w] × [y, y + h].
RectangleObservation box(double x, double y, double w, double h, float confidence = 0.5f)
{
    return {{QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)}, confidence};
}

bool same(const std::optional<RectangleObservation> &a, const RectangleObservation &b)
{
    return a && a->corners == b.corners && a->confidence == b.confidence;
}

// The target of the guide region [0.1, 0.1, 0.8, 0.8] is [0.1923, 0.8077] on both axes.
const NormalRect kRegion{0.1, 0.1, 0.8, 0.8};

class ScriptedFinder : public RectangleFinder {
public:
    std::vector<RectangleObservation> documentsFound, guidedFound, wholeFound;
    bool failDocuments = false;
    std::vector<std::optional<NormalRect>> rectangleRegions;

    std::vector<RectangleObservation> documents(const cv::Mat &) override
    {
        if (failDocuments)
            throw std::runtime_error("segmentation failed");
        return documentsFound;
    }
    std::vector<RectangleObservation> rectangles(const cv::Mat &, const RectangleSettings &settings,
                                                 const std::optional<NormalRect> &region) override
    {
        rectangleRegions.push_back(region);
        EXPECT_EQ(settings.minimumSize, region ? 0.4f : 0.2f);
        return region ? guidedFound : wholeFound;
    }
};

} // namespace

TEST(RectangleSearch, GuideRegionIsClampedAndUsableOnlyAboveATenth)
{
    struct Case {
        std::optional<QList<double>> given;
        std::optional<NormalRect> usable;
    };
    const Case cases[] = {
        {QList<double>{0.1, 0.1, 0.8, 0.8}, NormalRect{0.1, 0.1, 0.8, 0.8}},
        {QList<double>{-0.2, 0.5, 0.7, 0.9}, NormalRect{0, 0.5, 0.7, 0.5}},
        {QList<double>{0.95, 0, 0.5, 0.5}, std::nullopt},       // cut to a width of 0.05
        {QList<double>{0.5, 0.5, 0.1, 0.4}, std::nullopt},       // a side of exactly 0.1
        {QList<double>{0.2, 1.3, 0.5, 0.5}, std::nullopt},       // below the picture
        {QList<double>{0.1, 0.1, 0.8}, std::nullopt},
        {QList<double>{0.1, 0.1, 0.8, 0.8, 0.1}, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<NormalRect> usable = usableGuideRegion(c.given);
        ASSERT_EQ(usable.has_value(), c.usable.has_value());
        if (usable) {
            EXPECT_DOUBLE_EQ(usable->x, c.usable->x);
            EXPECT_DOUBLE_EQ(usable->y, c.usable->y);
            EXPECT_DOUBLE_EQ(usable->w, c.usable->w);
            EXPECT_DOUBLE_EQ(usable->h, c.usable->h);
        }
    }
}

TEST(RectangleSearch, TargetIsTheFrameTheRegionWasWidenedFrom)
{
    const NormalRect target = guideTarget(kRegion);
    EXPECT_NEAR(target.x, 0.1923, 5e-5);
    EXPECT_NEAR(target.w, 0.6154, 5e-5);
    const NormalRect whole{0, 0, 1, 1};
    EXPECT_NEAR(intersectionOverUnion(whole, target), 0.6154 * 0.6154, 1e-4);
    EXPECT_DOUBLE_EQ(intersectionOverUnion(target, target), 1.0);
    EXPECT_EQ(intersectionOverUnion({0, 0, 0.1, 0.1}, target), 0.0);
    // The whole picture with confidence 0.9 scores about 0.72.
    const auto whole90 = box(0, 0, 1, 1, 0.9f);
    EXPECT_NEAR(intersectionOverUnion(whole90.boundingBox(), target) * double(1.0f + 0.9f), 0.72, 0.005);
}

TEST(RectangleSearch, WithoutRegionTheLargestBoxWins)
{
    const auto a = box(0.1, 0.1, 0.5, 0.5), b = box(0.3, 0.3, 0.5, 0.5), c = box(0.1, 0.1, 0.6, 0.6);
    EXPECT_TRUE(same(selectRectangle({a, b}, std::nullopt), a)) << "equal areas keep the earlier";
    EXPECT_TRUE(same(selectRectangle({a, b, c}, std::nullopt), c));
    // A quadrilateral is measured by its bounding box.
    const RectangleObservation tilted{{QPointF(0.5, 0.05), QPointF(0.95, 0.5), QPointF(0.5, 0.95), QPointF(0.05, 0.5)}, 0.2f};
    EXPECT_TRUE(same(selectRectangle({c, tilted}, std::nullopt), tilted));
    // Below 0.08 a box never wins, even alone.
    EXPECT_FALSE(selectRectangle({box(0.2, 0.2, 0.7, 0.1)}, std::nullopt));
    EXPECT_FALSE(selectRectangle({}, std::nullopt));
}

TEST(RectangleSearch, WithRegionTheBestMatchOfTheTargetWins)
{
    const NormalRect t = guideTarget(kRegion);
    const auto whole = box(0, 0, 1, 1, 0.9f);
    const auto matching = box(t.x, t.y, t.w, t.h, 0.1f);
    EXPECT_TRUE(same(selectRectangle({whole, matching}, kRegion), matching));
    // Confidence weighs in: IoU 0.81 × 1.0 loses to IoU 0.72 × 1.5.
    const auto plain = box(t.x, t.y, t.w * 0.9, t.h * 0.9, 0.0f);
    const auto sure = box(t.x, t.y, t.w * 0.85, t.h * 0.85, 0.5f);
    EXPECT_TRUE(same(selectRectangle({plain, sure}, kRegion), sure));
    // Equal scores keep the earlier.
    const auto twin = box(t.x, t.y, t.w, t.h, 0.1f);
    const auto other = box(t.x, t.y, t.w, t.h, 0.1f);
    EXPECT_TRUE(same(selectRectangle({twin, other}, kRegion), twin));
    // The best alone is not enough: an IoU of 0.29 answers nothing.
    const double side = std::sqrt(0.29) * t.w;
    const auto weak = box(t.x, t.y, side, side, 1.0f);
    EXPECT_NEAR(intersectionOverUnion(weak.boundingBox(), t), 0.29, 1e-9);
    EXPECT_FALSE(selectRectangle({weak}, kRegion));
}

TEST(RectangleSearch, PassesRunInOrderAndAFailingOneOnlyLosesItsCandidates)
{
    const cv::Mat picture(10, 10, CV_8UC3);
    ScriptedFinder finder;
    finder.documentsFound = {box(0, 0, 0.9, 0.9, 0.29f), box(0.1, 0.1, 0.4, 0.4, 0.3f)};
    finder.wholeFound = {box(0.1, 0.1, 0.4, 0.4, 0.8f)}; // the same box, told apart by its confidence
    // The document below 0.3 is dropped; the one at exactly 0.3 stays and, first in order, wins the tie.
    EXPECT_TRUE(same(findRectangle(picture, std::nullopt, finder), finder.documentsFound[1]));
    ASSERT_EQ(finder.rectangleRegions.size(), 1u) << "no guided pass without a region";

    finder.failDocuments = true;
    finder.rectangleRegions.clear();
    EXPECT_TRUE(same(findRectangle(picture, std::nullopt, finder), finder.wholeFound[0]));

    // A usable region adds the guided pass between the other two, searching inside the region.
    const NormalRect t = guideTarget(kRegion);
    finder.guidedFound = {box(t.x, t.y, t.w, t.h, 0.5f)};
    finder.rectangleRegions.clear();
    EXPECT_TRUE(same(findRectangle(picture, QList<double>{0.1, 0.1, 0.8, 0.8}, finder), finder.guidedFound[0]));
    ASSERT_EQ(finder.rectangleRegions.size(), 2u);
    EXPECT_TRUE(finder.rectangleRegions[0] == kRegion);
    EXPECT_FALSE(finder.rectangleRegions[1]);

    // A region too small to use behaves exactly as none: no guided pass, no IoU limit.
    finder.rectangleRegions.clear();
    EXPECT_TRUE(same(findRectangle(picture, QList<double>{0.95, 0, 0.5, 0.5}, finder), finder.wholeFound[0]));
    EXPECT_EQ(finder.rectangleRegions.size(), 1u);
}
