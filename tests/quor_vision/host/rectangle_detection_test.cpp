/*
 * Paints covers onto textured tables at known corners, saves the photos and sends their paths over
 * the vision channel, so the real plugin's answers can be held against the geometry they were
 * drawn from. Corners travel as eight numbers, x then y, each a fraction of the upright photo's
 * width or height, while the scenes keep pixels. Found corners are compared one by one, and crops
 * are judged by their size and their mean colour difference from the flat cover. The test of
 * straightening a part calls the host functions directly, without channel or files.
 */
#include "vision_channel.h"

#include "quor_vision/host/perspective_crop.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"

#include <QImageReader>

#include <opencv2/imgproc.hpp>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// A cover of the given size lying tilted on a table, photographed slightly from the side.
struct Scene {
    // The photo is what gets saved and searched; the cover is the flat picture before it was
    // warped into the photo, kept as the reference a straightened crop should resemble.
    QImage photo;
    QImage cover;
    scenes::Corners corners; // in pixels of the photo
};

Scene coverOnTable(QSize photoSize, QSize coverSize, const scenes::Corners &corners, quint32 seed)
{
    // The cover is rendered by its longer side, then forced to the exact size without keeping
    // proportions: 900 × 700 is rendered with 900 and then resized to 900 × 700.
    QImage cover = scenes::renderCover(scenes::designCover(seed), std::max(coverSize.width(), coverSize.height()))
                       .scaled(coverSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The offset gives the table a seed other than the cover's, so seed 11 pairs design 11 with
    // background 1011.
    const QImage table = scenes::texturedBackground(photoSize, seed + 1000);
    return {scenes::placeOnBackground(table, cover, corners), cover, corners};
}

// The order is top left, top right, bottom right, bottom left, and comparisons go index by index,
// so it must match the order of the answer. The top edge is about 812 pixels long and the left
// edge about 661, which makes a square cover look foreshortened.
const scenes::Corners kTilted = {QPointF(560, 300), QPointF(1370, 360), QPointF(1330, 1010), QPointF(520, 960)};
// Edges of 901 × 701 pixels, the proportions of a 900 × 700 cover.
const scenes::Corners kProportional = {QPointF(500, 300), QPointF(1400, 340), QPointF(1370, 1040), QPointF(480, 1000)};

void expectCorners(const QVariant &answer, const Scene &scene)
{
    const QVariantList corners = answer.toMap().value("corners").toList();
    // A null answer turns into an empty list and stops here, before the loop indexes into it. The
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(corners.size(), 8);
    for (int i = 0; i < 4; ++i) {
        // The tolerance is a share of each side: in an 1800 × 1350 photo a corner may be off by 36
        // pixels across and 27 down.
        EXPECT_NEAR(corners[2 * i].toDouble(), scene.corners[size_t(i)].x() / scene.photo.width(), 0.02) << "corner " << i;
        EXPECT_NEAR(corners[2 * i + 1].toDouble(), scene.corners[size_t(i)].y() / scene.photo.height(), 0.02)
            << "corner " << i;
    }
    const double confidence = answer.toMap().value("confidence").toDouble();
    // A missing confidence reads as 0.0, so this line also demands that the key is there.
    EXPECT_GT(confidence, 0.0);
    EXPECT_LE(confidence, 1.0);
}

// The guide frame around the truth, widened by 1.3 as the cover camera sends it.
QVariantList widenedFrame(const Scene &scene)
{
    // The start values lie far outside any photo, so the first corner replaces all four.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const QPointF &p : scene.corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // The box grows about its centre. For the tilted corners in an 1800 × 1350 photo it spans 520
    // to 1370 and 300 to 1010, so 850 × 710 becomes 1105 × 923 and the region is about [0.218,
    // 0.143, 0.614, 0.684], as x, y, width and height.
    const double w = (right - left) * 1.3, h = (bottom - top) * 1.3;
    return {(cx - w / 2) / scene.photo.width(), (cy - h / 2) / scene.photo.height(), w / scene.photo.width(),
            h / scene.photo.height()};
}

double meanDifference(const QImage &a, const QImage &b)
{
    // absdiff needs equal sizes, so b is stretched to the size of a. A crop of the wrong
    // dimensions could therefore still score well, which is why the tests check width and height
    // separately.
    const cv::Mat x = scenes::rgbMat(a), y = scenes::rgbMat(b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    cv::Mat difference;
    cv::absdiff(x, y, difference);
    const cv::Scalar mean = cv::mean(difference);
    // Averages the three colour channels into one number in the units of the pixel values; 0 means
    // identical pictures.
    return (mean[0] + mean[1] + mean[2]) / 3;
}

} // namespace

using RectangleDetectionTest = VisionChannelTest;

TEST_F(RectangleDetectionTest, CoverOnATexturedTableIsFoundWithAndWithoutRegion)
{
    for (const quint32 seed : {11u, 12u, 13u}) {
        const Scene scene = coverOnTable({1800, 1350}, {800, 800}, kTilted, seed);
        const QString path = save(scene.photo, QStringLiteral("scene-%1.jpg").arg(seed));
        SCOPED_TRACE(seed);
        // The same file is searched twice, first over the whole picture and then with the guide
        // frame, and both answers must meet the same corners.
        expectCorners(call("detectRectangle", {{"path", path}}), scene);
        expectCorners(call("detectRectangle", {{"path", path}, {"region", widenedFrame(scene)}}), scene);
    }
}

// A 12-megapixel photo is searched in a reduced copy, but the cover is cut from the whole picture.
TEST_F(RectangleDetectionTest, ALargePhotoIsSearchedReducedAndCutAtFullSize)
{
    // The left and right edges are both about 1862 pixels long and the bottom edge about 1813,
    // longer than the top at about 1803. These lengths are the crop size expected below.
    const scenes::Corners corners = {QPointF(1150, 520), QPointF(2950, 620), QPointF(2870, 2480), QPointF(1060, 2380)};
    const Scene scene = coverOnTable({4000, 3000}, {1800, 1800}, corners, 7);
    const QString path = save(scene.photo, "photo.jpg");
    expectCorners(call("detectRectangle", {{"path", path}}), scene);
    expectCorners(call("detectRectangle", {{"path", path}, {"region", widenedFrame(scene)}}), scene);
    // No corners are passed, so the crop has to find the cover itself before cutting it.
    const QVariantMap cut = call("cropPerspective", {{"path", path}, {"outPath", folder.file("cover.jpg")}}).toMap();
    EXPECT_TRUE(cut.value("corrected").toBool());
    EXPECT_NEAR(cut.value("width").toDouble(), 1813, 36); // the longer of the top and bottom edges
    // The allowance of 36 pixels is about 2 percent. A cut taken from the reduced copy at that
    // copy's scale would fall short of these sizes.
    EXPECT_NEAR(cut.value("height").toDouble(), 1862, 36);
    // Some difference is expected, since the cover was warped into the photo, saved as JPEG,
    // straightened and saved again.
    EXPECT_LT(meanDifference(scene.cover, QImage(folder.file("cover.jpg"))), 18.0);
}

TEST_F(RectangleDetectionTest, GuideRegionAwayFromTheCoverFindsNothing)
{
    const Scene scene = coverOnTable({1800, 1350}, {800, 800}, kTilted, 14);
    const QString path = save(scene.photo, "scene.jpg");
    // The region is big enough to be used, but it ends at x = 450 while the cover's leftmost
    // corner is at 520. The cover has no overlap with it, so even a pass over the whole picture
    // that sees the cover must not return it.
    EXPECT_TRUE(call("detectRectangle", {{"path", path}, {"region", QVariantList{0.0, 0.0, 0.25, 0.25}}}).isNull());
}

TEST_F(RectangleDetectionTest, CropStraightensTheCoverToItsProportions)
{
    const Scene scene = coverOnTable({1800, 1350}, {900, 700}, kProportional, 15);
    const QString path = save(scene.photo, "scene.jpg");
    const QString out = folder.file("cover.jpg");
    const QVariantMap answer = call("cropPerspective", {{"path", path}, {"outPath", out}, {"quality", 0.9}}).toMap();
    EXPECT_EQ(answer.value("path").toString(), out);
    EXPECT_TRUE(answer.value("corrected").toBool());
    const QImage written(out);
    ASSERT_FALSE(written.isNull());
    // The type is checked on its own because toInt below would convert a double just as well.
    EXPECT_EQ(answer.value("width").typeId(), QMetaType::Int);
    // The reported size has to be that of the file on disk, not merely a computed one.
    EXPECT_EQ(written.size(), QSize(answer.value("width").toInt(), answer.value("height").toInt()));
    EXPECT_NEAR(written.width(), 901, 18);
    // The edges give 901 / 701, about 1.285, against 1.286 for the cover, so a ratio off by more
    // than about 2 percent fails.
    EXPECT_NEAR(double(written.width()) / written.height(), 900.0 / 700.0, 0.03);
    EXPECT_LT(meanDifference(scene.cover, written), 18.0);
    EXPECT_EQ(folder.dir().entryList(QDir::Files), QStringList({"cover.jpg", "scene.jpg"})) << "no temporary file left";
}

TEST_F(RectangleDetectionTest, CropToGivenCornersUsesThemUnclamped)
{
    const Scene scene = coverOnTable({1600, 1200}, {800, 800}, kTilted, 12);
    const QString path = save(scene.photo, "scene.png");
    // Eight numbers reaching outside the picture: used as they are, no search.
    const QVariantList outside{-0.1, -0.1, 1.1, -0.1, 1.1, 1.1, -0.1, 1.1};
    const QVariantMap wide = call("cropPerspective", {{"path", path}, {"outPath", folder.file("wide.jpg")},
                                                      {"corners", outside}}).toMap();
    EXPECT_TRUE(wide.value("corrected").toBool());
    // The corners span 1.2 of each side: 1.2 × 1600 = 1920 and 1.2 × 1200 = 1440. Clamped to the
    // picture they would give 1600 × 1200.
    EXPECT_EQ(wide.value("width").toInt(), 1920);
    EXPECT_EQ(wide.value("height").toInt(), 1440);
    // Seven numbers are not corners: the cover is searched instead.
    const QVariantMap searched = call("cropPerspective", {{"path", path}, {"outPath", folder.file("searched.jpg")},
                                                          {"corners", QVariantList{0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1}}})
                                     .toMap();
    EXPECT_TRUE(searched.value("corrected").toBool());
    // The cover's longer horizontal edge is about 812 pixels. Had the first numbers been taken as
    // corners, the width would be near 0.8 × 1600 = 1280, far outside the tolerance.
    EXPECT_NEAR(searched.value("width").toDouble(), 810, 25);
}

// Corners of a photo stored turned, with an orientation tag, are corners of its upright picture.
TEST_F(RectangleDetectionTest, ACutOfATaggedPhotoIsTakenFromItsUprightPicture)
{
    const Scene scene = coverOnTable({1800, 1350}, {800, 800}, kTilted, 12);
    // The corners are given, not searched, so differences between the cuts cannot come from the
    // detector.
    QVariantList corners;
    for (const QPointF &p : scene.corners)
        corners << p.x() / scene.photo.width() << p.y() / scene.photo.height();
    const QVariantMap upright = call("cropPerspective", {{"path", save(scene.photo, "upright.png")},
                                                         {"outPath", folder.file("upright.jpg")},
                                                         {"corners", corners}}).toMap();
    // Tag 3 stands for a half turn, 6 and 8 for quarter turns; for those two the 1800 × 1350 photo
    // is stored as 1350 × 1800, so corners applied to the stored pixels would cut a different
    // area.
    for (const int orientation : {3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString path = folder.file(QStringLiteral("tagged-%1.jpg").arg(orientation));
        // The pixels are turned first and tagged afterwards, so applying the tag gives back the
        // original photo.
        scenes::writeFile(path, scenes::withExifOrientation(
                                    scenes::jpegBytes(scenes::storedForOrientation(scene.photo, orientation), 95), orientation));
        const QString out = folder.file(QStringLiteral("tagged-%1-cut.jpg").arg(orientation));
        const QVariantMap cut = call("cropPerspective", {{"path", path}, {"outPath", out}, {"corners", corners}}).toMap();
        EXPECT_EQ(cut.value("width"), upright.value("width"));
        EXPECT_EQ(cut.value("height"), upright.value("height"));
        // The limit is much tighter than the one against the flat cover, because both files are
        // cuts of the same photo and only JPEG loss and rounding should separate them.
        EXPECT_LT(meanDifference(QImage(folder.file("upright.jpg")), QImage(out)), 3.0);
    }
}

// Straightening from only the pixels the corners reach gives what the whole picture gives.
TEST(PerspectiveCrop, APartHoldingTheSourceAreaStraightensLikeTheWholePicture)
{
    const cv::Mat whole = scenes::rgbMat(scenes::texturedBackground({1000, 750}, 4));
    using Corners = std::array<QPointF, 4>;
    const struct {
        const char *name;
        Corners corners;
    } cases[] = {
        {"tilted inside", Corners{QPointF(0.3, 0.2), QPointF(0.8, 0.25), QPointF(0.75, 0.9), QPointF(0.25, 0.85)}},
        {"reaching outside", Corners{QPointF(-0.1, -0.05), QPointF(0.6, 0.0), QPointF(0.55, 0.7), QPointF(-0.05, 0.65)}},
        {"along the border", Corners{QPointF(0.5, 0.5), QPointF(1.0, 0.5), QPointF(1.0, 1.0), QPointF(0.5, 1.0)}},
        {"wholly outside", Corners{QPointF(1.2, 1.2), QPointF(1.5, 1.2), QPointF(1.5, 1.4), QPointF(1.2, 1.4)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The area can reach beyond the picture, and taking a part outside a matrix throws, so it
        // is cut to the picture's bounds. For the corners wholly outside, the intersection is
        // empty and the part has no pixels at all.
        const cv::Rect area = host::sourceArea(whole.size(), c.corners) & cv::Rect(0, 0, whole.cols, whole.rows);
        const cv::Mat expected = host::straighten(whole, c.corners);
        // The clone has its own memory, so nothing outside the area can be read by way of the
        // whole picture. The offset and full size are passed because the corners are fractions of
        // the whole: x from 0.25 to 0.8 means 250 to 800 here, wherever the part begins.
        const cv::Mat fromPart = host::straighten(whole(area).clone(), area.tl(), whole.size(), c.corners);
        // The norm below needs matrices of equal size.
        ASSERT_EQ(fromPart.size(), expected.size());
        // The largest single difference must be zero, so even one channel off by one level fails.
        EXPECT_LE(cv::norm(fromPart, expected, cv::NORM_INF), 0.0);
    }
}

TEST_F(RectangleDetectionTest, WithoutRectangleTheUprightPhotoIsWritten)
{
    const QImage table = scenes::texturedBackground({1600, 1200}, 77);
    const QString path = folder.file("table.jpg");
    // The table is stored as 1200 × 1600 with a tag that turns it upright, so both the pixels and
    // the tag matter for the copy.
    scenes::writeFile(path, scenes::withExifOrientation(scenes::jpegBytes(scenes::storedForOrientation(table, 6), 90), 6));
    EXPECT_TRUE(call("detectRectangle", {{"path", path}}).isNull());
    const QString out = folder.file("copy.jpg");
    const QVariantMap answer = call("cropPerspective", {{"path", path}, {"outPath", out}}).toMap();
    // Finding no rectangle is not an error for the crop: the file is still written, and this flag
    // tells the caller that nothing was straightened.
    EXPECT_FALSE(answer.value("corrected").toBool());
    EXPECT_EQ(answer.value("width").toInt(), 1600);
    EXPECT_EQ(answer.value("height").toInt(), 1200);
    QImageReader reader(out);
    // With the transform off, the size is that of the stored pixels. A copy that kept the sideways
    // pixels and relied on a tag would report 1200 × 1600.
    reader.setAutoTransform(false);
    EXPECT_EQ(reader.size(), QSize(1600, 1200)) << "written upright, without a tag to apply";
}

TEST_F(RectangleDetectionTest, CornersBeyondThePixelLimitFailBeforeAllocating)
{
    const QString path = save(scenes::texturedBackground({1000, 800}, 3), "table.png");
    const QString out = folder.file("huge.jpg");
    // The corners span 20 times each side of a 1000 × 800 picture, a crop of 20000 × 16000 or 320
    // million pixels.
    const auto [code, message] = failure("cropPerspective", {{"path", path}, {"outPath", out},
                                                             {"corners", QVariantList{0, 0, 20, 0, 20, 20, 0, 20}}});
    EXPECT_EQ(code, "vision_error");
    EXPECT_FALSE(QFile::exists(out));
    // Four corners in one point have edges of length zero, and such a crop must be refused with
    // the same code as the oversized one.
    EXPECT_EQ(failure("cropPerspective", {{"path", path}, {"outPath", out},
                                          {"corners", QVariantList{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}}})
                  .first,
              "vision_error");
}

// Covers on wood grain whose outline the grain's own edges run into, or whose artwork splits them
// into parts of different brightness (several were missed before the surface's colour was used),
// or whose colour is near the wood's, so the shape traced by colour lies off their edges.
TEST_F(RectangleDetectionTest, CoversOnWoodGrainAreFoundWhole)
{
    // Each seed fixes both the design and the table, so the list stands for particular pictures.
    // If the scene generators change, the same numbers may no longer produce the hard cases
    // described above. No region is passed, so the guide cannot help.
    for (const quint32 seed : {20u, 22u, 23u, 24u, 32u, 33u, 35u, 37u, 38u, 40u, 41u, 42u, 43u, 45u, 50u, 52u, 53u, 54u,
                               55u, 58u}) {
        SCOPED_TRACE(seed);
        const Scene scene = coverOnTable({1800, 1350}, {800, 800}, kTilted, seed);
        expectCorners(call("detectRectangle", {{"path", save(scene.photo, QStringLiteral("wood-%1.jpg").arg(seed))}}), scene);
    }
}

