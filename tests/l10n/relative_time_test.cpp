/*
 * Checks texts in several interface languages, and that typed prices turn back into numbers. The
 * relative-time and confidence tests pass a language table straight to the function under test,
 * and relativeTime also takes the current moment as an argument, so no result depends on the
 * clock. The price functions take no table and follow the global current language instead, so
 * their test switches it for each row and must put it back for the tests that follow.
 */
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The relative-time texts and the date fallback as each interface language writes them.
TEST(RelativeTime, InEveryLanguage)
{
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0));
    const QDateTime march5(QDate(2024, 3, 5), QTime(9, 15));
    const struct {
        const char *locale;
        std::optional<QDateTime> time;
        const char *expected;
    } cases[] = {
        {"en", std::nullopt, "never"},
        {"en", now.addSecs(30), "just now"},
        {"en", now.addSecs(-5 * 60), "5 min ago"},
        {"en", now.addSecs(-90 * 60), "1 h ago"},
        {"en", march5, "03/05/2024"},
        {"de", std::nullopt, "nie"},
        {"de", now.addSecs(-30), "gerade eben"},
        {"de", now.addSecs(-59 * 60), "vor 59 min"},
        {"de", now.addSecs(-(23 * 3600 + 59 * 60)), "vor 23 h"},
        {"de", march5, "05.03.2024"},
        {"fr", now.addSecs(-12 * 60), "il y a 12 min"},
        {"fr", now.addSecs(-2 * 3600), "il y a 2 h"},
        {"fr", march5, "05/03/2024"},
        {"es", now.addSecs(-12 * 60), "hace 12 min"},
        {"es", now.addSecs(-2 * 3600), "hace 2 h"},
        {"es", march5, "05/03/2024"},
        {"ja", std::nullopt, "なし"},
        {"ja", now.addSecs(-10), "たった今"},
        {"ja", now.addSecs(-1000 * 60), "16時間前"},
        {"ja", now.addSecs(-3 * 60), "3分前"},
        {"ja", march5, "2024/03/05"},
    };
    for (const auto &c : cases) {
        const AppLocalizations &l10n = lookupAppLocalizations(QString::fromLatin1(c.locale));
        // Units are rounded down: 90 minutes give "1 h", and 1000 minutes give 16 hours, since 16
        // * 60 = 960 leaves 40 over. A moment 30 seconds ahead of now still reads as just now.
        EXPECT_EQ(relativeTime(c.time, now, l10n), QString::fromUtf8(c.expected)) << c.locale << " " << c.expected;
    }
}

TEST(RelativeTime, ConfidenceLabelsFollowTheGrades)
{
    const AppLocalizations &en = lookupAppLocalizations(QStringLiteral("en"));
    EXPECT_EQ(confidenceLabel(0.85, en), QStringLiteral("Certain"));
    EXPECT_EQ(confidenceLabel(0.5, en), QStringLiteral("Likely"));
    EXPECT_EQ(confidenceLabel(0.2, en), QStringLiteral("Uncertain"));
}

} // namespace

namespace {

// Price input follows the current interface language.
TEST(PriceInput, ReadsAndWritesInTheInterfaceLocale)
{
    const QString before = currentL10n().localeName();
    const struct {
        const char *locale;
        const char *typed;
        std::optional<double> parsed;
        // Independent of the typed text: the English row reads 1,234 as 1234 but writes 0.99.
        // Grouping and trailing zeros are not written, so German shows "1234" and "12,5".
        std::optional<double> stored;
        const char *shown;
    } cases[] = {
        {"de", "12,50", 12.5, 12.5, "12,5"},
        {"de", "1.234", 1234.0, 1234.0, "1234"},
        {"en", "1,234", 1234.0, 0.99, "0.99"},
        {"fr", "abc", std::nullopt, std::nullopt, ""},
    };
    for (const auto &c : cases) {
        setCurrentL10n(lookupAppLocalizations(QString::fromLatin1(c.locale)));
        EXPECT_EQ(parsePriceInput(QString::fromUtf8(c.typed)), c.parsed) << c.locale << " " << c.typed;
        EXPECT_EQ(priceInputText(c.stored), QString::fromUtf8(c.shown)) << c.locale;
    }
    setCurrentL10n(lookupAppLocalizations(before));
}

} // namespace
