/*
 * Sends one synthetic photo through the whole path from file to finished cover: a flat cover is
 * drawn at an angle onto a table, saved as a JPEG and processed with the platform vision service.
 * The flat cover stays at hand as the reference, so the found corners, the shape and the content
 * of the written picture can each be checked against known values.
 */
#include "vision_channel.h"

#include "app/providers/camera_providers.h"
#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"
#include "services/images/cover_shot.h"
#include "services/vision/platform_vision_service.h"

#include <opencv2/imgproc.hpp>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Mean absolute difference per colour channel, from 0 to 255. The second picture is stretched to
// the size of the first, because absdiff needs matrices of equal size.
double meanDifference(const QImage &a, const QImage &b)
{
    const cv::Mat x = scenes::rgbMat(a);
    const cv::Mat y = scenes::rgbMat(b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    cv::Mat difference;
    cv::absdiff(x, y, difference);
    const cv::Scalar mean = cv::mean(difference);
    return (mean[0] + mean[1] + mean[2]) / 3;
}

using CoverShotWithThePlugin = VisionChannelTest;

TEST_F(CoverShotWithThePlugin, ATiltedCoverPhotoComesOutDetectedStraightAndSquare)
{
    // A 4:3 photo of an LP sleeve lying at an angle on a wooden table, inside the guide frame.
    const QImage cover = scenes::renderCover(scenes::designCover(11), 800);
    const scenes::Corners corners{QPointF(560, 300), QPointF(1370, 360), QPointF(1330, 1010), QPointF(520, 960)};
    const QImage photo = scenes::placeOnBackground(scenes::texturedBackground({1800, 1350}, 1011), cover, corners);
    const QString path = save(photo, "photo.jpg");

    const auto processor = makeCoverShotProcessor(std::make_shared<PlatformVisionService>(), folder.path());
    const ProcessedShot shot = await(processor->process(path, CoverFormat::lp), std::chrono::seconds(120));
    EXPECT_EQ(shot.crop, ShotCrop::detected);
    ASSERT_TRUE(shot.corners);
    ASSERT_EQ(shot.corners->size(), 8);
    for (int i = 0; i < 4; ++i) {
        // Corners come back as x, y pairs in fractions of the photo: 560 of 1800 is about 0.311.
        // The tolerance of 0.02 allows 36 pixels across and 27 down.
        EXPECT_NEAR((*shot.corners)[2 * i], corners[size_t(i)].x() / 1800, 0.02) << i;
        EXPECT_NEAR((*shot.corners)[2 * i + 1], corners[size_t(i)].y() / 1350, 0.02) << i;
    }
    const QImage written(shot.path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.width(), written.height()) << "an LP is square";
    EXPECT_LE(written.width(), 1800);
    // Straight: the picture matches the flat cover, not a tilted one.
    EXPECT_LT(meanDifference(cover, written), 18.0);
    QTransform turn;
    turn.rotate(4);
    // Turned by 4 degrees, the 800 pixel square needs about 854 pixels, so cutting at 28 takes
    // roughly its middle.
    const QImage tilted = cover.transformed(turn, Qt::SmoothTransformation).copy(QRect(QPoint(28, 28), cover.size()));
    EXPECT_LT(meanDifference(cover, written) + 5, meanDifference(tilted, written));
    EXPECT_TRUE(shot.path.startsWith(folder.path() + "/camera/"));
}

} // namespace
