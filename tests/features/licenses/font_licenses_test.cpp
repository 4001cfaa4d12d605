/*
 * Checks the licence registry for the bundled fonts. The first test registers the fonts and looks
 * each one up by name; the second counts one font before and after another registration. Both read
 * the same registry, which outlives a single test.
 */
#include "features/licenses/font_licenses.h"
#include "features/licenses/license_registry.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

TEST(FontLicenses, EveryShippedFontIsListedWithItsLicenceText)
{
    registerFontLicenses();
    const QList<LicenseEntry> entries = LicenseRegistry::entries();
    const std::tuple<const char *, const char *, const char *> fonts[] = {
        {"Source Sans 3", "OFL-1.1", "SIL OPEN FONT LICENSE"},
        {"Noto Sans JP", "OFL-1.1", "SIL OPEN FONT LICENSE"},
        {"Roboto", "Apache-2.0", "Apache License"},
    };
    for (const auto &[font, spdx, words] : fonts) {
        const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const LicenseEntry &e) { return e.name == QLatin1String(font); });
        // Stops the test here, because the next two checks dereference the iterator and the end
        // iterator must not be dereferenced.
        ASSERT_NE(entry, entries.cend()) << font;
        EXPECT_EQ(entry->licenses, QLatin1String(spdx)) << font;
        EXPECT_TRUE(entry->text.contains(QLatin1String(words), Qt::CaseInsensitive)) << font;
    }
}

// Start-up does not name the licence page: the fonts are listed because the application object
// started, and asking again adds nothing.
TEST(FontLicenses, ListedOnceFromTheApplicationsStart)
{
    // Fetches the entries anew on each call, so the second count sees whatever the registration in
    // between has changed.
    const auto count = [] {
        const QList<LicenseEntry> entries = LicenseRegistry::entries();
        return std::count_if(entries.cbegin(), entries.cend(),
                             [](const LicenseEntry &e) { return e.name == QLatin1String("Source Sans 3"); });
    };
    EXPECT_EQ(count(), 1);
    registerFontLicenses();
    EXPECT_EQ(count(), 1);
}

} // namespace
} // namespace quorvale
