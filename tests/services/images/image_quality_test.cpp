// Quality measures of a photo and the issues the capture preview reports from them.
#include "image_fixtures.h"

#include "l10n/l10n_lookup.h"
#include "services/images/image_quality.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;
using Issues = QList<QualityIssue>;

namespace {

constexpr auto blurry = QualityIssue::blurry;
constexpr auto tooDark = QualityIssue::tooDark;
constexpr auto tooBright = QualityIssue::tooBright;
constexpr auto glare = QualityIssue::glare;
constexpr auto lowResolution = QualityIssue::lowResolution;

ImageQuality good()
{
    return ImageQuality{100, 128, 0, 0, 0, 1000, 1000};
}

TEST(ImageQuality, IssuesFollowTheThresholds)
{
    const auto with = [](auto change) {
        ImageQuality q = good();
        change(q);
        return q;
    };
    const struct {
        const char *name;
        ImageQuality quality;
        Issues issues;
    } cases[] = {
        {"good photo", good(), {}},
        {"sharpness just below 60", with([](auto &q) { q.sharpness = 59.9; }), {blurry}},
        {"sharpness 60", with([](auto &q) { q.sharpness = 60; }), {}},
        {"mean luma below 45", with([](auto &q) { q.meanLuma = 44.9; }), {tooDark}},
        {"dark share above 0.45", with([](auto &q) { q.darkShare = 0.46; }), {tooDark}},
        {"dark limits themselves", with([](auto &q) { q.meanLuma = 45, q.darkShare = 0.45; }), {}},
        {"mean luma above 225", with([](auto &q) { q.meanLuma = 225.1; }), {tooBright}},
        {"bright share above 0.35", with([](auto &q) { q.brightShare = 0.36; }), {tooBright}},
        {"glare share above 0.015", with([](auto &q) { q.glareShare = 0.016, q.brightShare = 0.35; }), {glare}},
        {"glare share 0.015", with([](auto &q) { q.glareShare = 0.015; }), {}},
        {"overexposed hides glare", with([](auto &q) { q.meanLuma = 230, q.brightShare = 0.5, q.glareShare = 0.5; }),
         {tooBright}},
        {"shorter side 299", with([](auto &q) { q.width = 299; }), {lowResolution}},
        {"shorter side 300", with([](auto &q) { q.height = 300; }), {}},
        {"everything at once, in order",
         ImageQuality{0, 20, 0.1, 0.9, 0.02, 100, 2000}, {blurry, tooDark, glare, lowResolution}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.quality.issues(), c.issues) << c.name;
}

TEST(ImageQuality, MessagesComeFromTheCurrentCatalogue)
{
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    const QStringList english{QStringLiteral("Blurry – hold the camera steady"), QStringLiteral("Too dark – more light"),
        QStringLiteral("Overexposed"), QStringLiteral("Glare/reflection detected – change the angle"),
        QStringLiteral("Low resolution")};
    const Issues all{blurry, tooDark, tooBright, glare, lowResolution};
    for (int i = 0; i < all.size(); ++i)
        EXPECT_EQ(message(all[i]), english[i]);
}

TEST(ImageQuality, MeasuresOfGeneratedPictures)
{
    // A uniform picture has no edges at all.
    const ImageQuality grey = assessQuality(rgb(uniform(400, 400, QColor(128, 128, 128))));
    EXPECT_EQ(grey.sharpness, 0);
    EXPECT_NEAR(grey.meanLuma, 128, 1e-9);
    EXPECT_EQ(grey.issues(), Issues{blurry});

    // A one-pixel checkerboard: every inner Laplacian is +-4 times the contrast, mean 0.
    const ImageQuality board = assessQuality(rgb(checkerboard(400, 400, 1, 60, 190)));
    EXPECT_NEAR(board.sharpness, 16.0 * 130 * 130, 1e-3);
    EXPECT_NEAR(board.meanLuma, 125, 1e-9);
    EXPECT_EQ(board.issues(), Issues{});

    // Bands of white, black and grey: shares count pixels; a band this large is no reflection.
    const ImageQuality bands = assessQuality(rgb(pictureOf(400, 400, [](int, int y) {
        const int grey = y < 100 ? 255 : y < 200 ? 5 : 128;
        return QColor(grey, grey, grey);
    })));
    EXPECT_DOUBLE_EQ(bands.brightShare, 0.25);
    EXPECT_DOUBLE_EQ(bands.darkShare, 0.25);
    EXPECT_NEAR(bands.meanLuma, (255 + 5 + 2 * 128) / 4.0, 1e-9);
    EXPECT_EQ(bands.glareShare, 0);

    // Large pictures are measured on a small copy but report their own size.
    const ImageQuality large = assessQuality(rgb(uniform(2048, 1024, QColor(20, 20, 20))));
    EXPECT_EQ(large.width, 2048);
    EXPECT_EQ(large.height, 1024);
    EXPECT_DOUBLE_EQ(large.darkShare, 0);
    EXPECT_EQ(large.issues(), (Issues{blurry, tooDark}));
}

// A 400 x 400 picture of one grey with white squares (given by their top-left corner and side).
QImage spots(int background, QList<QRect> squares, int spotGrey = 255)
{
    return pictureOf(400, 400, [&](int x, int y) {
        for (const QRect &square : squares)
            if (square.contains(x, y))
                return QColor(spotGrey, spotGrey, spotGrey);
        return QColor(background, background, background);
    });
}

TEST(ImageQuality, GlareIsABrightSpotRingedByDarkerPicture)
{
    const double n = 400.0 * 400.0;
    const struct {
        const char *name;
        QImage picture;
        double share;
    } cases[] = {
        {"one spot on dark picture", spots(100, {{100, 100, 60, 60}}), 3600 / n},
        {"two spots", spots(100, {{20, 20, 60, 60}, {200, 200, 60, 60}}), 7200 / n},
        {"spot in the corner, ring clipped", spots(100, {{0, 0, 60, 60}}), 3600 / n},
        {"ring too bright", spots(220, {{100, 100, 60, 60}}), 0},
        {"spot too small", spots(100, {{100, 100, 10, 10}}), 0},
        {"nothing reaches 250", spots(100, {{100, 100, 60, 60}}, 249), 0},
    };
    for (const auto &c : cases) {
        const ImageQuality quality = assessQuality(rgb(c.picture));
        EXPECT_DOUBLE_EQ(quality.glareShare, c.share) << c.name;
        EXPECT_EQ(quality.issues().contains(glare), c.share > 0.015) << c.name;
    }
}

TEST(ImageQuality, GlareSpotsDoNotWrapBetweenRows)
{
    // Five bright pixels at the end of row 0 and five at the start of row 1: next to each other in
    // memory, not in the picture. Each is below the minimum spot size of 8 pixels (0.0008 of 10,000).
    std::vector<double> luma(100 * 100, 0.0);
    for (int i = 95; i < 105; ++i)
        luma[size_t(i)] = 255;
    EXPECT_EQ(glareFraction(luma, 100, 100), 0);
    // Joined vertically to row 1, the end of row 0 becomes a spot of ten pixels, which counts; the
    // start of row 1 still does not.
    for (int i = 0; i < 5; ++i)
        luma[size_t(195 + i)] = 255;
    EXPECT_DOUBLE_EQ(glareFraction(luma, 100, 100), 10 / 10000.0);
}

} // namespace
