#include "app/components/rounded_image.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The drawn picture: the image cropped around its centre to the item's shape, corners cut round,
// at the device scale.
TEST(RoundedImage, PictureCropsAroundTheCentreAndCutsTheCorners)
{
    // A wide image: red outer thirds, a blue middle third that a square crop keeps whole.
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QPainter(&wide).fillRect(100, 0, 100, 100, Qt::blue);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage picture = RoundedImage::rounded(wide, QSizeF(80, 80), scale, 12);
        EXPECT_EQ(picture.size(), QSize(int(80 * scale), int(80 * scale)));
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(Qt::blue));
        EXPECT_EQ(picture.pixelColor(int(2 * scale), picture.height() / 2), QColor(Qt::blue));
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() - 1).alpha(), 0);
    }
}

} // namespace
