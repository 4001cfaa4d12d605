/*
 * Checks the helpers that turn prices, dates, durations and ages into display values, together
 * with the confidence grades and the page width breakpoints. Most tests walk a local table of
 * inputs and expected results and stream the input into the failure message, so a failing row can
 * be found. The rows sit on both sides of the limits where a result changes, and missing values
 * have rows of their own. The tests share nothing but the two space constants.
 */
#include "l10n/formats.h"
#include "app/components/layout_x.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Qt writes the no-break spaces CLDR asks for; the tables spell them out.
const QString nbsp = QStringLiteral("\u00A0");
// French groups thousands with this narrow space but puts the wider nbsp before the currency sign.
// The two look alike in a failure message, so the constants keep them apart in the table.
const QString nnbsp = QStringLiteral("\u202F");

struct PriceCase {
    const char *locale;
    // No value means that no price is known; the expected text is then an en dash, whatever the
    // currency.
    std::optional<double> amount;
    const char *currency;
    QString expected;
};

TEST(Formats, PricesInEveryLanguage)
{
    // The locale decides grouping and the place of the symbol, the currency decides the symbol.
    // 1234.0 USD is "$1,234" in English, but "1.234", a no-break space and "$" in German.
    const PriceCase cases[] = {
        {"en", 12.4, "EUR", QStringLiteral("€12")},
        {"de", 12.4, "EUR", QStringLiteral("12") + nbsp + QStringLiteral("€")},
        {"fr", 12.4, "EUR", QStringLiteral("12") + nbsp + QStringLiteral("€")},
        {"fr", 1234.0, "EUR", QStringLiteral("1") + nnbsp + QStringLiteral("234") + nbsp + QStringLiteral("€")},
        {"es", 12.4, "EUR", QStringLiteral("12") + nbsp + QStringLiteral("€")},
        {"ja", 12.4, "EUR", QStringLiteral("€12")},
        {"en", 12.6, "", QStringLiteral("€13")},           // no currency: euro, rounded to whole units
        {"en", 1234.0, "USD", QStringLiteral("$1,234")},    // short symbol, not "US$"
        {"de", 1234.0, "USD", QStringLiteral("1.234") + nbsp + QStringLiteral("$")},
        {"ja", 1500.0, "JPY", QStringLiteral("￥1,500")},   // the language's own spelling
        {"en", 20.0, "GBP", QStringLiteral("£20")},
        {"de", 20.0, "CHF", QStringLiteral("20") + nbsp + QStringLiteral("CHF")},
        {"en", 5.0, "XYZ", QStringLiteral("XYZ5")},         // unknown code: the code stands in
        {"en", std::nullopt, "EUR", QStringLiteral("–")},
        {"ja", std::nullopt, "", QStringLiteral("–")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatPrice(c.amount, QString::fromUtf8(c.currency), QString::fromLatin1(c.locale)), c.expected)
            << c.locale << " " << c.currency;
}

TEST(Formats, DatesInEachCataloguePattern)
{
    // The time is local and late in the evening on purpose of the check: read as UTC, it would
    // already be 6 March on a machine five hours behind UTC (04:30), and the expected 5 March
    // would fail.
    const qint64 march5 = QDateTime(QDate(2024, 3, 5), QTime(23, 30)).toMSecsSinceEpoch();
    // A timestamp of 0 counts as no date and gives the same dash as a missing value, not 1 January
    // 1970.
    const struct {
        const char *pattern;
        std::optional<qint64> ms;
        const char *expected;
    } cases[] = {
        {"MM/dd/yyyy", march5, "03/05/2024"}, // en
        {"dd.MM.yyyy", march5, "05.03.2024"}, // de
        {"dd/MM/yyyy", march5, "05/03/2024"}, // fr, es
        {"yyyy/MM/dd", march5, "2024/03/05"}, // ja
        {"dd.MM.yyyy", 0, "–"},
        {"dd.MM.yyyy", std::nullopt, "–"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDate(c.ms, QString::fromLatin1(c.pattern)), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(Formats, Durations)
{
    // The hour part appears from 3600 seconds on, and only then are the minutes padded: 600 is
    // "10:00", 3601 is "1:00:01". Zero is a real duration, "0:00", while a missing one gives an
    // empty text.
    const struct {
        std::optional<qint64> seconds;
        const char *expected;
    } cases[] = {
        {std::nullopt, ""}, {0, "0:00"},       {59, "0:59"},       {61, "1:01"},
        {600, "10:00"},     {3599, "59:59"},   {3600, "1:00:00"},  {3601, "1:00:01"},
        {36061, "10:01:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatDuration(c.seconds), QString::fromLatin1(c.expected)) << c.seconds.value_or(-1);
}

TEST(Formats, RelativeAges)
{
    using K = RelativeAge::Kind;
    // A fixed reference time is passed in, so the results do not depend on the clock.
    const QDateTime now(QDate(2024, 6, 1), QTime(12, 0));
    // Units are cut off, not rounded: 90 minutes is 1 hour, and 59 minutes 59 seconds is 59
    // minutes. From 24 hours on the kind is Date and the number stays 0.
    const struct {
        std::optional<qint64> secondsAgo;
        RelativeAge expected;
    } cases[] = {
        {std::nullopt, {K::Never, 0}},
        {30, {K::JustNow, 0}},
        {-3600, {K::JustNow, 0}}, // a time in the future
        {59, {K::JustNow, 0}},
        {60, {K::MinutesAgo, 1}},
        {59 * 60 + 59, {K::MinutesAgo, 59}},
        {90 * 60, {K::HoursAgo, 1}},
        {23 * 3600 + 59 * 60, {K::HoursAgo, 23}},
        {24 * 3600, {K::Date, 0}},
        {400 * 24 * 3600, {K::Date, 0}},
    };
    for (const auto &c : cases) {
        std::optional<QDateTime> time;
        // The sign is turned round, so -3600 gives a time one hour after now.
        if (c.secondsAgo)
            time = now.addSecs(-*c.secondsAgo);
        EXPECT_EQ(relativeAge(time, now), c.expected) << c.secondsAgo.value_or(-1);
    }
}

TEST(Formats, ConfidenceGrades)
{
    // Both limits belong to the upper grade: 0.85 is still High and 0.5 still Medium.
    EXPECT_EQ(confidenceOf(1.0), Confidence::High);
    EXPECT_EQ(confidenceOf(0.85), Confidence::High);
    EXPECT_EQ(confidenceOf(0.8499), Confidence::Medium);
    EXPECT_EQ(confidenceOf(0.5), Confidence::Medium);
    EXPECT_EQ(confidenceOf(0.4999), Confidence::Low);
    EXPECT_EQ(confidenceOf(0.0), Confidence::Low);
}

TEST(LayoutX, Breakpoints)
{
    // The lower limits are inclusive. At 700 the layout turns wide and the padding goes from 16 to
    // 24; at 1100 only the padding changes, to 32.
    const struct {
        double width;
        bool wide;
        double padding;
    } cases[] = {
        {320, false, 16}, {699.9, false, 16}, {700, true, 24},
        {1099.9, true, 24}, {1100, true, 32}, {2560, true, 32},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LayoutX::isWide(c.width), c.wide) << c.width;
        EXPECT_EQ(LayoutX::pagePadding(c.width), c.padding) << c.width;
    }
}

} // namespace
