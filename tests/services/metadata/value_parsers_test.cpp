/*
 * Feeds tables of inputs to the duration and year parsers, which answer input they cannot read
 * with no value instead of zero or an exception.
 */
#include "services/metadata/value_parsers.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(ValueParsersTest, DurationsReadAsMinutesAndHours)
{
    // 1:02:03 gives 3600 + 120 + 3 = 3723, and a bare 95 counts as seconds. 0:00 is a valid
    // duration of zero, unlike empty text. The very long minute count would not fit into an int.
    const QList<std::pair<std::optional<QString>, std::optional<int>>> cases{
        {std::nullopt, std::nullopt}, {"", std::nullopt},   {"   ", std::nullopt}, {"3:", std::nullopt},
        {":30", std::nullopt},        {"a:10", std::nullopt}, {"3:2x", std::nullopt}, {"-3:20", std::nullopt},
        {"3:25", 205},                {" 4:05 ", 245},       {"1:02:03", 3723},    {"95", 95},
        {"0:00", 0},                  {"99999999999:00", std::nullopt},
    };
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(parseDuration(text), seconds) << text.value_or("(none)").toStdString();
}

TEST(ValueParsersTest, YearsComeFromPositiveIntegersOrTheFirstFourDigitsAfter1800)
{
    // A number only has to be positive, so 42 passes. Text needs four digits above 1800: "1800"
    // fails, and "in 19945" yields 1994.
    const QList<std::pair<QVariant, std::optional<int>>> cases{
        {QVariant(), std::nullopt},
        {QVariant(1992), 1992},
        {QVariant(qint64(1992)), 1992},
        {QVariant(0), std::nullopt},
        {QVariant(-5), std::nullopt},
        {QVariant(42), 42},
        {QVariant("1992-00-00"), 1992},
        {QVariant("1977-05-00"), 1977},
        {QVariant("c. 1965"), 1965},
        {QVariant("1800"), std::nullopt},
        {QVariant("1801"), 1801},
        {QVariant("in 19945"), 1994},
        {QVariant("n/a"), std::nullopt},
        {QVariant(""), std::nullopt},
    };
    for (const auto &[value, year] : cases)
        EXPECT_EQ(parseYear(value), year) << value.toString().toStdString();
}
