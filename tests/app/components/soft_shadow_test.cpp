#include "app/components/soft_shadow.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace quorvale;

namespace {

// The drawn shadow: its picture covers the item at the device scale, reaches the colour's opacity
// well inside the shape and fades to nothing at the item's edge.
TEST(SoftShadow, PictureFadesFromTheColourInsideToNothingAtTheEdge)
{
    const QColor color = QColor::fromRgbF(0, 0, 0, 0.18);
    struct Case {
        QSizeF size;
        double scale;
    };
    for (const Case &c : {Case{{180, 180}, 1.0}, Case{{180, 120}, 2.0}, Case{{100.5, 100.5}, 1.5}}) {
        SCOPED_TRACE(c.scale);
        const QImage picture = SoftShadow::picture(c.size, c.scale, 8, 10, color);
        EXPECT_EQ(picture.width(), int(std::ceil(c.size.width() * c.scale)));
        EXPECT_EQ(picture.height(), int(std::ceil(c.size.height() * c.scale)));
        EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), c.scale);
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        EXPECT_NEAR(centre.alphaF(), color.alphaF(), 0.01);
        EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(picture.pixelColor(picture.width() - 1, picture.height() / 2).alpha(), 0);
        const QColor halfway = picture.pixelColor(int(10 * c.scale), picture.height() / 2);
        EXPECT_GT(halfway.alphaF(), 0.0);
        EXPECT_LT(halfway.alphaF(), centre.alphaF());
    }
}

} // namespace
