/*
 * Checks how alternative wordings of a label are reduced to distinct, non-empty forms, and how one
 * of them is picked for a given width. Widths are measured with the same font that is passed to
 * the calls, so the expectations do not depend on which font the machine supplies.
 */
#include "app/components/adaptive_forms.h"

#include "support/qt_print.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvale;

namespace {

TEST(AdaptiveForms, EffectiveFormsAndPairs)
{
    EXPECT_EQ(AdaptiveForms::effective({"Wishlist", "", "Wishes", "Wishlist"}), (QStringList{"Wishlist", "Wishes"}));
    // With nothing but empty forms, one empty string remains, so the result still has a first
    // element.
    EXPECT_EQ(AdaptiveForms::effective({"", ""}), QStringList{""});
    EXPECT_EQ(AdaptiveForms::pair("Wishlist", "Wishes"), (QStringList{"Wishlist", "Wishes"}));
    EXPECT_EQ(AdaptiveForms::pair("Home", "Home"), QStringList{"Home"});
    EXPECT_EQ(AdaptiveForms::pair("Home", ""), QStringList{"Home"});
}

TEST(AdaptiveForms, ChoosesTheLongestFormThatFits)
{
    QFont font;
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QStringList forms{"Shelving plan", "Plan"};
    const double longWidth = std::ceil(metrics.horizontalAdvance(forms[0]));
    const double shortWidth = std::ceil(metrics.horizontalAdvance(forms[1]));
    // Both widths are whole numbers, so a strictly larger one is at least 1 larger, and the short
    // form still fits at longWidth - 1.
    ASSERT_GT(longWidth, shortWidth);

    EXPECT_EQ(AdaptiveForms::choose(forms, font, longWidth), "Shelving plan");
    EXPECT_EQ(AdaptiveForms::choose(forms, font, longWidth - 1), "Plan");
    EXPECT_EQ(AdaptiveForms::choose(forms, font, shortWidth - 1), "Plan"); // shown ellipsised
    EXPECT_EQ(AdaptiveForms::choose(forms, font, std::numeric_limits<double>::infinity()), "Shelving plan");
    // NaN fails every ordered comparison, so a width test has to be written to treat it like
    // unlimited room.
    EXPECT_EQ(AdaptiveForms::choose(forms, font, std::numeric_limits<double>::quiet_NaN()), "Shelving plan");
    // One form only (equal pair): it is kept even where it does not fit.
    EXPECT_EQ(AdaptiveForms::choose(AdaptiveForms::pair("Home", "Home"), font, 1), "Home");

    EXPECT_EQ(AdaptiveForms::maximumWidth(forms, font), longWidth);
    EXPECT_EQ(AdaptiveForms::minimumWidth(forms, font), shortWidth);
}

} // namespace
