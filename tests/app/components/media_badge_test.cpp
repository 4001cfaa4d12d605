/*
 * Checks the badge text made from a medium and an optional release format in English and French.
 * The two labels are joined by a middle dot, and the format is dropped when it would only repeat
 * the medium.
 */
#include "app/components/media_badge.h"
#include "l10n/l10n_lookup.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

TEST(MediaBadge, TextInTwoLanguages)
{
    const struct {
        const char *locale;
        MediaType media;
        // Without a value the medium's label stands alone.
        std::optional<ReleaseFormat> format;
        // Holds UTF-8 because of the middle dot, so it is decoded with fromUtf8; the locale codes
        // are plain Latin-1.
        const char *expected;
    } cases[] = {
        {"en", MediaType::vinyl, std::nullopt, "Vinyl"},
        {"en", MediaType::cd, std::nullopt, "CD"},
        {"en", MediaType::cd, ReleaseFormat::cd, "CD"}, // same label as the medium: said once
        {"en", MediaType::vinyl, ReleaseFormat::lp, "Vinyl · LP"},
        {"en", MediaType::vinyl, ReleaseFormat::inch7, "Vinyl · 7\""},
        {"en", MediaType::cd, ReleaseFormat::doubleCd, "CD · Double CD"},
        {"en", MediaType::cd, ReleaseFormat::cdBox, "CD · Box set"},
        {"fr", MediaType::vinyl, std::nullopt, "Vinyle"},
        {"fr", MediaType::cd, ReleaseFormat::cd, "CD"},
        {"fr", MediaType::vinyl, ReleaseFormat::vinylSingle, "Vinyle · 45 tours"},
        {"fr", MediaType::vinyl, ReleaseFormat::vinylBox, "Vinyle · Coffret"},
        {"fr", MediaType::cd, ReleaseFormat::maxiCd, "CD · Maxi CD"},
    };
    // The localisation is looked up for each case and passed in, so no shared language setting has
    // to be changed or restored.
    for (const auto &c : cases)
        EXPECT_EQ(mediaBadgeText(c.media, c.format, lookupAppLocalizations(QString::fromLatin1(c.locale))),
                  QString::fromUtf8(c.expected))
            << c.locale << " " << c.expected;
}

} // namespace
