/*
 * Checks the arithmetic that turns a release into shelf space. ItemSize::of gives the measures in
 * millimetres from medium, format and disc count; placesOf divides the thickness by that of a
 * reference item; fitsCompartment decides which formats a compartment admits. estimateCapacity
 * works the other way, from the measures of a compartment to a count with an explanation and,
 * where needed, a warning. The last tests cover the centimetre text used for output and typed
 * input.
 */
#include "domain/shelf_geometry.h"

#include "l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(ItemSize, ByMediumFormatAndDiscs)
{
    struct Case {
        MediaType media;
        ReleaseFormat format;
        int discs;
        ItemSize size;
    };
    // The sizes list thickness, height and depth. Vinyl grows per disc: 4 mm for 10" and LP
    // formats, 3 mm for the small ones, so two discs give 8 and 6. A second CD adds 7 mm (10.4 to
    // 17.4), and a CD box grows by the same step, from 36 at 4 discs to 50 at 6. A CD single stays
    // at 7 mm whatever the count.
    const Case cases[] = {
        {MediaType::cd, ReleaseFormat::cd, 0, {10.4, 125, 142}}, // below 1 counts as 1
        {MediaType::cd, ReleaseFormat::cd, 1, {10.4, 125, 142}},
        {MediaType::cd, ReleaseFormat::doubleCd, 2, {17.4, 125, 142}},
        {MediaType::cd, ReleaseFormat::cdSingle, 3, {7.0, 125, 142}},
        {MediaType::cd, ReleaseFormat::cdBox, 1, {36, 140, 150}}, // a box counts at least 4 discs
        {MediaType::cd, ReleaseFormat::cdBox, 6, {50, 140, 150}},
        {MediaType::vinyl, ReleaseFormat::vinylBox, 6, {30, 320, 320}},
        {MediaType::vinyl, ReleaseFormat::inch10, 2, {8, 260, 260}},
        {MediaType::vinyl, ReleaseFormat::doubleLp, 2, {8, 315, 315}},
        {MediaType::vinyl, ReleaseFormat::inch7, 1, {3, 180, 180}},
        {MediaType::vinyl, ReleaseFormat::vinylEp, 2, {6, 180, 180}},
        {MediaType::vinyl, ReleaseFormat::lp, -1, {4, 315, 315}},
        {MediaType::vinyl, ReleaseFormat::cd, 1, {4, 315, 315}}, // the medium decides the family
    };
    for (const Case &c : cases) {
        const ItemSize size = ItemSize::of(c.media, c.format, c.discs);
        // Thickness is computed in floating point and so compared with tolerance; height and depth
        // are plain constants.
        EXPECT_DOUBLE_EQ(size.thickness, c.size.thickness) << enumName(c.format).toStdString() << c.discs;
        EXPECT_EQ(size.height, c.size.height);
        EXPECT_EQ(size.depth, c.size.depth);
    }
}

TEST(ItemSize, PlacesAgainstTheReference)
{
    const ItemSize doubleLp = ItemSize::of(MediaType::vinyl, ReleaseFormat::doubleLp, 2);
    // A double LP is 8 mm thick against the 4 mm of one LP, hence 2 places.
    EXPECT_DOUBLE_EQ(placesOf(doubleLp, CompartmentMedia::lp), 2.0);
    EXPECT_DOUBLE_EQ(placesOf(kLpSize, std::nullopt), 1.0);
    // A mixed compartment counts in LP places, so a CD takes 10.4 / 4 = 2.6 of them.
    EXPECT_DOUBLE_EQ(placesOf(kCdSize, CompartmentMedia::mixed), 2.6);
    // Without a medium the height picks the reference: 10" as LP, 7" as EP, CD single as CD.
    EXPECT_DOUBLE_EQ(placesOf(ItemSize::of(MediaType::vinyl, ReleaseFormat::inch10, 1), std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(placesOf(ItemSize::of(MediaType::vinyl, ReleaseFormat::inch7, 1), std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(placesOf(ItemSize::of(MediaType::cd, ReleaseFormat::cdSingle, 1), std::nullopt), 7.0 / 10.4);
    // A given medium overrides the choice by height: the EP is measured against the CD, not
    // against itself.
    EXPECT_DOUBLE_EQ(placesOf(kEpSize, CompartmentMedia::cd), 3.0 / 10.4);
}

TEST(FitsCompartment, ByMedium)
{
    // LP and EP compartments exclude each other's formats, and the format decides, not the medium:
    // a vinyl single goes with the EPs, a vinyl box with the LPs.
    EXPECT_FALSE(fitsCompartment(MediaType::vinyl, ReleaseFormat::inch12, CompartmentMedia::ep));
    EXPECT_TRUE(fitsCompartment(MediaType::vinyl, ReleaseFormat::vinylSingle, CompartmentMedia::ep));
    EXPECT_FALSE(fitsCompartment(MediaType::vinyl, ReleaseFormat::inch7, CompartmentMedia::lp));
    EXPECT_TRUE(fitsCompartment(MediaType::vinyl, ReleaseFormat::vinylBox, CompartmentMedia::lp));
    // Runs over the whole CD family so that a CD format added later is checked too. A compartment
    // without a medium takes anything, like a mixed one.
    for (ReleaseFormat format : releaseFormatsForMedia(MediaType::cd)) {
        EXPECT_FALSE(fitsCompartment(MediaType::cd, format, CompartmentMedia::lp));
        EXPECT_FALSE(fitsCompartment(MediaType::cd, format, CompartmentMedia::ep));
        EXPECT_TRUE(fitsCompartment(MediaType::cd, format, CompartmentMedia::cd));
        EXPECT_TRUE(fitsCompartment(MediaType::cd, format, CompartmentMedia::mixed));
        EXPECT_TRUE(fitsCompartment(MediaType::cd, format, std::nullopt));
    }
    EXPECT_FALSE(fitsCompartment(MediaType::vinyl, ReleaseFormat::lp, CompartmentMedia::cd));
}

TEST(EstimateCapacity, CountsLayersAndWarns)
{
    const auto &en = lookupAppLocalizations("en");
    // Width is the one required measure; unset or zero gives no estimate. Height and depth may be
    // missing, which only drops the layers and the warnings that depend on them.
    EXPECT_EQ(estimateCapacity(0, 300, 300, CompartmentMedia::lp, en), std::nullopt);
    EXPECT_EQ(estimateCapacity(std::nullopt, 300, 300, CompartmentMedia::lp, en), std::nullopt);

    struct Case {
        std::optional<int> width, height, depth;
        CompartmentMedia media;
        CapacityEstimate expected;
    };
    // The count is rounded down per layer before it is multiplied: 800 / 10.4 = 76.9, so 76 * 2
    // layers = 152, where rounding last would give 153. Layers follow from the height, 280 / 125
    // giving 2. Warnings never change the count. Depth may fall short by 20 mm: 315 - 295 = 20
    // passes, 315 - 294 = 21 warns. A compartment narrower than one item gives 0, not nullopt.
    const Case cases[] = {
        {800, {}, {}, CompartmentMedia::lp, {200, "80 cm ÷ 0.4 cm per LP = 200 LPs", {}}},
        {800, 280, {}, CompartmentMedia::cd, {152, "80 cm ÷ 1.04 cm per CD × 2 layers = 152 CDs", {}}},
        {600, 400, {}, CompartmentMedia::ep, {400, "60 cm ÷ 0.3 cm per Single × 2 layers = 400 Singles/EPs", {}}},
        {800, 300, {}, CompartmentMedia::lp,
         {200, "80 cm ÷ 0.4 cm per LP = 200 LPs", "Too low for LPs (at least 31.5 cm)"}},
        {400, 130, 100, CompartmentMedia::cd,
         {38, "40 cm ÷ 1.04 cm per CD = 38 CDs", "CDs stick out at the front (14.2 cm deep)"}},
        {800, 330, 295, CompartmentMedia::lp, {200, "80 cm ÷ 0.4 cm per LP = 200 LPs", {}}}, // 20 mm shallower is fine
        {800, 330, 294, CompartmentMedia::mixed,
         {200, "80 cm ÷ 0.4 cm per LP = 200 LP slots", "LPs stick out at the front (31.5 cm deep)"}},
        {3, {}, {}, CompartmentMedia::lp, {0, "0.3 cm ÷ 0.4 cm per LP = 0 LPs", {}}},
        {300, 100, {}, CompartmentMedia::ep,
         {100, "30 cm ÷ 0.3 cm per Single = 100 Singles/EPs", "Too low for Singles (at least 18 cm)"}},
    };
    for (const Case &c : cases) {
        const auto estimate = estimateCapacity(c.width, c.height, c.depth, c.media, en);
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(estimate);
        EXPECT_EQ(estimate->count, c.expected.count);
        EXPECT_EQ(estimate->explanation, c.expected.explanation);
        EXPECT_EQ(estimate->warning, c.expected.warning);
    }

    // The language changes the wording and the decimal sign but not the numbers.
    const auto de = estimateCapacity(800, 280, {}, CompartmentMedia::cd, lookupAppLocalizations("de"));
    EXPECT_EQ(de->explanation, "80 cm ÷ 1,04 cm je CD × 2 Lagen = 152 CDs");
    const auto fr = estimateCapacity(800, 300, {}, CompartmentMedia::lp, lookupAppLocalizations("fr"));
    EXPECT_EQ(fr->warning, "Trop bas pour LP (au moins 31,5 cm)");
}

TEST(Centimetres, FormatInTheCatalogueLanguage)
{
    const auto &en = lookupAppLocalizations("en");
    const auto &de = lookupAppLocalizations("de");
    // Input is in millimetres, output in centimetres with at most two decimals and no trailing
    // zeros: 3.333 mm is 0.3333 cm and prints as 0.33.
    const std::pair<double, QString> cases[] = {{4.0, "0.4"}, {10.4, "1.04"}, {800, "80"},  {315, "31.5"},
                                                {0, "0"},     {1000, "100"},  {1005, "100.5"}, {3.333, "0.33"}};
    for (const auto &[mm, text] : cases)
        EXPECT_EQ(formatCm(mm, en), text) << mm;
    EXPECT_EQ(formatCm(315, de), "31,5");
    EXPECT_EQ(formatCm(315, lookupAppLocalizations("fr")), "31,5");
    EXPECT_EQ(formatCm(315, lookupAppLocalizations("ja")), "31.5");
}

TEST(Centimetres, ParseTypedInput)
{
    // Typed centimetres become whole millimetres, rounded: 12.25 cm is 122.5 mm and gives 123.
    // Comma and point both work, and the unit is optional. The limits apply to the typed number,
    // above 0 and up to 1000, before rounding, so 0.04 is accepted and still yields 0 mm.
    const std::pair<QString, std::optional<int>> cases[] = {
        {"31,5 cm", 315}, {"80", 800},   {"0", {}},     {"1000.1", {}}, {"1000", 10000}, {"12.25", 123},
        {"30 CM", 300},   {" 30cm ", 300}, {"abc", {}}, {"-5", {}},     {"", {}},        {"cm", {}},
        {"0.04", 0},      {"0,05", 1},
    };
    for (const auto &[text, mm] : cases)
        EXPECT_EQ(parseCm(text), mm) << text.toStdString();
}

} // namespace
