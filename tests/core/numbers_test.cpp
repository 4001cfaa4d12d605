#include "core/numbers.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

struct DecimalCase {
    QString text;
    QString locale;
    std::optional<double> value;
};

TEST(ParseDecimal, ReadsPricesAsTypedInEachLanguage)
{
    const DecimalCase cases[] = {
        // Without a locale a lone separator is a decimal sign unless it repeats.
        {"12,50", "", 12.5},
        {"1.234,56", "", 1234.56},
        {"1,234.56", "", 1234.56},
        {"1.234.567", "", 1234567},
        {"1'234.50", "", 1234.5},
        {"1’234,50", "", 1234.5},
        {"€ 12,50", "", 12.5},
        {"12,50 €", "", 12.5},
        {"-3,5", "", -3.5},
        {"abc", "", std::nullopt},
        {".", "", std::nullopt},
        {"", "", std::nullopt},
        {"1,234", "", 1.234},
        {"1-2", "", std::nullopt},
        {"5.", "", 5.0},
        {",5", "", 0.5},
        // en and ja group with a comma, de with a point: three digits after it make it a grouping mark.
        {"1,234", "en", 1234},
        {"1,23", "en", 1.23},
        {"1.234", "en", 1.234},
        {"1,234", "ja", 1234},
        {"1.5", "ja", 1.5},
        {"1.234", "de", 1234},
        {"1,234", "de", 1.234},
        {"12,5", "de", 12.5},
        // fr groups with a narrow blank, so comma and point are both decimal signs.
        {"1,234", "fr", 1.234},
        {"1.234", "fr", 1.234},
        {"1 234,5", "fr", 1234.5},
        {"1\u202F234,50 €", "fr", 1234.5},
    };
    for (const DecimalCase &c : cases) {
        const auto parsed = parseDecimal(c.text, c.locale);
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text.toStdString() << " " << c.locale.toStdString();
        if (parsed) {
            EXPECT_DOUBLE_EQ(*parsed, *c.value) << c.text.toStdString() << " " << c.locale.toStdString();
        }
    }
}

TEST(FormatDecimalInput, UsesTheLocalesSignWithoutGrouping)
{
    struct Case {
        QString locale;
        double value;
        QString text;
    };
    const Case cases[] = {
        {"de", 1234.5, "1234,5"}, {"en", 1234.5, "1234.5"}, {"fr", 1234.5, "1234,5"}, {"ja", 1234.5, "1234.5"},
        {"en", 2.0, "2"},        {"de", 2.0, "2"},         {"en", 0.1234, "0.123"}, {"de", 1000000, "1000000"},
        {"en", -3.25, "-3.25"},  {"es", 12.3, "12,3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDecimalInput(c.locale, c.value), c.text) << c.locale.toStdString() << " " << c.value;
    // What the field shows reads back to the same number in the same language.
    for (const QString locale : {"de", "en", "fr", "ja", "es"})
        EXPECT_DOUBLE_EQ(*parseDecimal(formatDecimalInput(locale, 9876.125), locale), 9876.125);
}

} // namespace
