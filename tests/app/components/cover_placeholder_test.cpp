/*
 * Checks that a cover's placeholder colours depend only on its seed text and on the light or dark
 * appearance. The seed gives a hue, and the hue with the appearance gives the two gradient ends
 * and the record's colour.
 */
#include "app/components/cover_placeholder.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(CoverPlaceholder, SameSeedSameColoursOnEveryRun)
{
    // Fixed values: a hue that changed between versions or machines would recolour every cover.
    EXPECT_EQ(CoverPlaceholderItem::hueOf(QString()), int(2166136261u % 360u));
    EXPECT_EQ(CoverPlaceholderItem::hueOf(QStringLiteral("Kind of Blue")),
              CoverPlaceholderItem::hueOf(QStringLiteral("Kind of Blue")));
    const auto a = CoverPlaceholderItem::colorsFor(QStringLiteral("abc"), false);
    const auto b = CoverPlaceholderItem::colorsFor(QStringLiteral("abc"), false);
    EXPECT_EQ(a.topLeft, b.topLeft);
    EXPECT_EQ(a.bottomRight, b.bottomRight);
}

TEST(CoverPlaceholder, GradientFollowsTheAppearance)
{
    const QString seed = QStringLiteral("Blue Train");
    const int hue = CoverPlaceholderItem::hueOf(seed);
    const auto light = CoverPlaceholderItem::colorsFor(seed, false);
    const auto dark = CoverPlaceholderItem::colorsFor(seed, true);
    // hslHueF is a fraction of the circle, so it is scaled to degrees. The tolerance absorbs the
    // rounding in the colour's stored channels.
    EXPECT_NEAR(light.topLeft.hslHueF() * 360, hue, 1.0);
    // The second hue lies 40 degrees further on and wraps: a hue of 340 gives 20, not 380.
    EXPECT_NEAR(light.bottomRight.hslHueF() * 360, (hue + 40) % 360, 1.0);
    EXPECT_NEAR(light.topLeft.lightnessF(), 0.78, 0.01);
    EXPECT_NEAR(dark.topLeft.lightnessF(), 0.22, 0.01);
    EXPECT_NEAR(dark.bottomRight.lightnessF(), 0.14, 0.01);
    EXPECT_EQ(light.record, QColor::fromRgbF(0, 0, 0, 0.26));
    EXPECT_EQ(dark.record, QColor::fromRgbF(1, 1, 1, 0.24));
}

TEST(CoverPlaceholder, DifferentSeedsMostlyDifferentHues)
{
    QSet<int> hues;
    for (int i = 0; i < 50; ++i)
        hues.insert(CoverPlaceholderItem::hueOf(QStringLiteral("release %1").arg(i)));
    // Hues are whole degrees, so different seeds can share one; up to ten repeats among the fifty
    // are accepted.
    EXPECT_GE(hues.size(), 40);
}

} // namespace
