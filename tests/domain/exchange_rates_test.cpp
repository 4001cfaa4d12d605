/*
 * Checks the euro-based exchange rate table: conversion, reading the European Central Bank's XML
 * and the JSON form used to keep it. Rates are stored as units of a currency per euro, so a
 * conversion divides by the source rate and multiplies by the target rate. A missing or zero rate
 * makes the result nullopt, not a wrong amount. Both parsers likewise return nullopt when the text
 * gives no usable table.
 */
#include "domain/exchange_rates.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// The odd 123 milliseconds make the JSON round trip fail if the time were cut to whole seconds.
const QDateTime kFetched = QDateTime::fromMSecsSinceEpoch(1717000000123);

// One euro is 1.25 USD or 0.5 GBP here; XXX carries a zero rate to exercise the division guard.
ExchangeRates sample() { return ExchangeRates("2024-05-29", kFetched, {{"USD", 1.25}, {"GBP", 0.5}, {"XXX", 0.0}}); }

TEST(ExchangeRates, ConvertsThroughTheEuro)
{
    const ExchangeRates empty("", kFetched, {});
    // Converting a currency into itself returns the amount without looking up a rate, so it works
    // even on an empty table.
    EXPECT_EQ(empty.convert("USD", "USD", 7.0), 7.0);
    EXPECT_EQ(empty.convert("USD", "EUR", 7.0), std::nullopt);
    const ExchangeRates rates = sample();
    EXPECT_DOUBLE_EQ(*rates.convert("EUR", "USD", 10), 12.5);
    // Goes through the euro: 20 / 1.25 = 16 EUR, then 16 * 0.5 = 8 GBP.
    EXPECT_DOUBLE_EQ(*rates.convert("USD", "GBP", 20), 8.0);
    EXPECT_DOUBLE_EQ(*rates.convert("GBP", "EUR", 1), 2.0);
    EXPECT_EQ(rates.convert("CHF", "EUR", 1), std::nullopt);
    EXPECT_EQ(rates.convert("EUR", "CHF", 1), std::nullopt);
    EXPECT_EQ(rates.convert("XXX", "EUR", 1), std::nullopt); // a zero rate never divides
}

TEST(ExchangeRates, EuroIsAlwaysOne)
{
    // A EUR rate passed in is overridden by 1, because each stored rate is relative to the euro.
    const ExchangeRates rates("", kFetched, {{"EUR", 3.0}});
    EXPECT_EQ(rates.perEuro().value("EUR"), 1.0);
}

TEST(ExchangeRates, ParsesTheDailyFile)
{
    // Both quote styles are read. Skipped are a code that is not three capital letters (ZERO,
    // usd), a zero rate (BAD) and a malformed number (DOT). USD occurs twice and the later rate,
    // 1.0850, wins.
    const QString xml = R"(<gesmes:Envelope><Cube><Cube time='2024-05-29'>
        <Cube currency='USD' rate='1.0849'/>
        <Cube currency="JPY" rate="170.55"/>
        <Cube currency='ZERO' rate='1'/>
        <Cube currency='BAD' rate='0'/>
        <Cube currency='DOT' rate='1.2.3'/>
        <Cube currency='usd' rate='2'/>
        <Cube currency='USD' rate='1.0850'/>
    </Cube></Cube></gesmes:Envelope>)";
    const auto rates = ExchangeRates::parseEcb(xml, kFetched);
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->day(), "2024-05-29");
    EXPECT_EQ(rates->fetchedAt(), kFetched);
    const QMap<QString, double> expected{{"EUR", 1.0}, {"USD", 1.0850}, {"JPY", 170.55}};
    EXPECT_EQ(rates->perEuro(), expected);

    // A file without a date is still accepted with an empty day. The 2 entries are GBP and the EUR
    // that the table adds itself.
    const auto single = ExchangeRates::parseEcb("<Cube currency='GBP' rate='0.85'/>", kFetched);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->perEuro().size(), 2);
    EXPECT_EQ(single->day(), "");
    // The added EUR does not count as a usable rate: a file that yields nothing else is refused.
    EXPECT_EQ(ExchangeRates::parseEcb("<Cube time='2024-05-29'/>", kFetched), std::nullopt);
    EXPECT_EQ(ExchangeRates::parseEcb("<Cube currency='GBP' rate='0'/>", kFetched), std::nullopt);
}

TEST(ExchangeRates, AFileOfSeveralDaysGivesTheNewestDayWithItsOwnRates)
{
    // Each day as the bank's history file writes it; the older days carry other rates and other
    // currencies, none of which may leak into the newest day.
    const QString newest = R"(<Cube time="2024-05-29">
        <Cube currency="USD" rate="1.0850"/><Cube currency="JPY" rate="170.55"/><Cube currency="BAD" rate="0"/></Cube>)";
    const QString middle = R"(<Cube time="2024-05-28">
        <Cube currency="USD" rate="1.0858"/><Cube currency="JPY" rate="170.40"/><Cube currency="GBP" rate="0.85"/></Cube>)";
    const QString oldest = R"(<Cube time='2024-02-27'>
        <Cube currency='USD' rate='1.0832'/><Cube currency='JPY' rate='162.76'/><Cube currency='CHF' rate='0.95'/></Cube>)";
    const auto file = [](const QStringList &days) {
        return QStringLiteral("<gesmes:Envelope><Cube>") + days.join(QLatin1Char('\n')) + QStringLiteral("</Cube></gesmes:Envelope>");
    };
    struct Case {
        const char *name;
        QString xml;
    };
    // The same three days in different orders must give the same table, so the day has to be
    // chosen by its date and not by its place in the file.
    const QList<Case> cases{
        {"newest first, as the bank lists them", file({newest, middle, oldest})},
        {"oldest first", file({oldest, middle, newest})},
        {"the newest between older days", file({middle, newest, oldest})},
    };
    const QMap<QString, double> expected{{"EUR", 1.0}, {"USD", 1.0850}, {"JPY", 170.55}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto rates = ExchangeRates::parseEcb(c.xml, kFetched);
        ASSERT_TRUE(rates);
        EXPECT_EQ(rates->day(), "2024-05-29");
        EXPECT_EQ(rates->perEuro(), expected);
    }
    // A newest day without a usable rate gives none rather than an older day's rates under its date.
    const QString empty = R"(<Cube time="2024-05-30"><Cube currency="USD" rate="0"/></Cube>)";
    // The day without usable rates is 2024-05-30, one day newer than the otherwise newest one, so
    // it is selected and then yields nothing.
    EXPECT_EQ(ExchangeRates::parseEcb(file({empty, newest, middle}), kFetched), std::nullopt);
}

TEST(ExchangeRates, JsonRoundTripAndRefusals)
{
    const ExchangeRates rates = sample();
    const QString json = rates.toJson();
    // Pins the key names, their order and fetchedAt as a plain integer of milliseconds.
    EXPECT_TRUE(json.startsWith(R"({"day":"2024-05-29","fetchedAt":1717000000123,"perEuro":{)")) << json.toStdString();
    const auto back = ExchangeRates::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rates);
    EXPECT_EQ(back->fetchedAt().toMSecsSinceEpoch(), 1717000000123);

    // Only the day may be missing; it then reads as empty. A day of the wrong type is refused, as
    // the list below shows.
    const auto noDay = ExchangeRates::fromJson(R"({"fetchedAt":5,"perEuro":{"USD":1}})");
    ASSERT_TRUE(noDay);
    EXPECT_EQ(noDay->day(), "");
    EXPECT_EQ(noDay->perEuro().value("USD"), 1.0);

    // Types are checked strictly: fetchedAt must be a whole number, not a string or 5.5, perEuro
    // must be an object, and a rate written as a string rejects the whole text instead of being
    // skipped.
    const QString refused[] = {
        QString(), "", "{", "[1,2]", "null",
        R"({"day":"x","fetchedAt":"5","perEuro":{}})",
        R"({"day":"x","fetchedAt":5.5,"perEuro":{}})",
        R"({"day":3,"fetchedAt":5,"perEuro":{}})",
        R"({"day":"x","fetchedAt":5})",
        R"({"day":"x","fetchedAt":5,"perEuro":[]})",
        R"({"day":"x","fetchedAt":5,"perEuro":{"USD":"1.1"}})",
    };
    for (const QString &text : refused)
        EXPECT_EQ(ExchangeRates::fromJson(text), std::nullopt) << text.toStdString();
}

} // namespace
