// The market card's texts: the shown price, headline, details, comparison and the card's states.
#include "features/market/market_display.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

const AppLocalizations &en()
{
    return lookupAppLocalizations(QStringLiteral("en"));
}

// Noon UTC is still 14 March in zones from UTC-12 to just under UTC+12, so the expected date holds
// there even when shown in local time.
const QDateTime checked = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

// Each price carries the same check time, so two calls with equal arguments compare equal; the
// test of the shown price relies on that.
MarketPrice price(std::optional<double> suggested, std::optional<double> lowest, QString currency = "EUR")
{
    MarketPrice p;
    p.price = suggested;
    p.lowest = lowest;
    p.currency = std::move(currency);
    p.checkedAt = checked;
    return p;
}

// Units per euro: 20 USD at 2.0 is 10 EUR. THB is left out, so that currency has no rate.
ExchangeRates rates()
{
    return ExchangeRates("2026-03-14", QDateTime(), {{"USD", 2.0}, {"GBP", 0.5}});
}

} // namespace

TEST(MarketDisplay, HeadlinesAndDetails)
{
    struct Case {
        const char *name;
        MarketPrice price;
        std::optional<QString> convertedFrom;
        std::optional<QString> headline;
        QString details;
    };
    // Condition and number for sale both appear in the details, the condition in brackets after
    // the source and the count as its own part.
    MarketPrice withCondition = price(25, 18);
    withCondition.condition = "Very Good Plus (VG+)";
    withCondition.numForSale = 7;
    MarketPrice noneForSale = price(std::nullopt, 18);
    // Zero is a known count, unlike an absent one, yet the details leave it out instead of saying
    // "0 for sale".
    noneForSale.numForSale = 0;
    // The headline joins the suggestion and the lowest offer, or uses whichever exists. The source
    // named in the details follows the same choice, and with neither price there is no headline
    // and only the date remains.
    const QList<Case> cases{
        {"both", price(25, 18), std::nullopt, "€25 (from €18)", "Discogs price suggestion · as of 03/14/2026"},
        {"suggested only, condition, for sale", withCondition, std::nullopt, "€25 (from €18)",
         "Discogs price suggestion (Very Good Plus (VG+)) · 7 for sale · as of 03/14/2026"},
        {"suggested only", price(25, std::nullopt), std::nullopt, "€25", "Discogs price suggestion · as of 03/14/2026"},
        {"lowest only, none for sale", noneForSale, std::nullopt, "from €18", "lowest offer on Discogs · as of 03/14/2026"},
        {"converted", price(25, std::nullopt), QString("USD"), "€25",
         "Discogs price suggestion · converted from USD · as of 03/14/2026"},
        {"neither", price(std::nullopt, std::nullopt), std::nullopt, std::nullopt, "as of 03/14/2026"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marketHeadline(c.price, en()), c.headline);
        EXPECT_EQ(marketDetails(c.price, c.convertedFrom, en()), c.details);
    }
    // No market price at all gives no headline either, the same as a price record without amounts.
    EXPECT_EQ(marketHeadline(std::nullopt, en()), std::nullopt);
}

TEST(MarketDisplay, ThePriceIsShownInTheDefaultCurrencyWhereTheRatesAllow)
{
    const ExchangeRates r = rates();
    const std::optional<MarketPrice> usd = price(20, 10, "USD");
    // The rates go in as a pointer, because null is a valid argument meaning that none are loaded.
    const std::optional<MarketPrice> shown = marketPriceShown(usd, "EUR", &r);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->currency, "EUR");
    // Both amounts are converted with the same rate: 20 / 2.0 = 10 and 10 / 2.0 = 5.
    EXPECT_DOUBLE_EQ(*shown->price, 10);
    EXPECT_DOUBLE_EQ(*shown->lowest, 5);
    // Without rates, or without a rate for the currency, it stays as stored.
    EXPECT_EQ(marketPriceShown(usd, "EUR", nullptr), usd);
    // THB has no rate, so amounts and currency come back untouched rather than half converted.
    EXPECT_EQ(marketPriceShown(price(20, 10, "THB"), "EUR", &r), price(20, 10, "THB"));
    EXPECT_EQ(marketPriceShown(std::nullopt, "EUR", &r), std::nullopt);
}

TEST(MarketDisplay, ComparePrice)
{
    struct Case {
        std::optional<double> paid;
        std::optional<MarketPrice> market;
        QString currency;
        std::optional<PriceComparison> expected;
    };
    // The flag is true for a price close to or below the market and false above it. The difference
    // is judged in whole units: 20.40 - 20 = 0.40 rounds to 0 and is close, while 20.50 - 20 =
    // 0.50 rounds up to €1 above. A missing price on either side, or a market price in another
    // currency, gives no comparison, since this function gets no rates.
    const QList<Case> cases{
        {20.40, price(20, std::nullopt), "EUR", PriceComparison{true, "Close to market value"}},
        {19.60, price(20, std::nullopt), "EUR", PriceComparison{true, "Close to market value"}},
        {20.50, price(20, std::nullopt), "EUR", PriceComparison{false, "€1 above market value"}},
        {21.00, price(20, std::nullopt), "EUR", PriceComparison{false, "€1 above market value"}},
        {18.00, price(20, std::nullopt), "EUR", PriceComparison{true, "€2 below market value"}},
        // The lowest offer stands in for a missing suggestion.
        {18.00, price(std::nullopt, 15), "EUR", PriceComparison{false, "€3 above market value"}},
        {18.00, price(20, std::nullopt, "USD"), "EUR", std::nullopt},
        {std::nullopt, price(20, std::nullopt), "EUR", std::nullopt},
        {18.00, std::nullopt, "EUR", std::nullopt},
    };
    for (const Case &c : cases) {
        // A missing paid price is traced as -1, which no case uses as a real amount.
        SCOPED_TRACE(c.paid.value_or(-1));
        EXPECT_EQ(comparePrice(c.paid, c.market, c.currency, en()), c.expected);
    }
}

TEST(MarketDisplay, TheCardsStatesInTheirOrderOfPrecedence)
{
    using State = MarketCardContent::State;
    const ExchangeRates r = rates();
    // Exactly the age limit: at this moment the price is still shown, and 60 seconds later it is
    // stale.
    const QDateTime sixHours = checked.addSecs(6 * 3600);
    MarketPrice linked = price(25, 18);
    // The release id comes back as the card's credit, but only while the price itself is shown;
    // loading and stale cards drop it.
    linked.releaseId = 42;
    struct Case {
        const char *name;
        MarketCardInput input;
        QDateTime now;
        State state;
        QString title;
        QString detail;
        std::optional<qint64> credit;
        bool refresh;
    };
    // The input holds the price, the loading flag, the hint and whether a refresh may be offered.
    // Loading wins even over a valid price. A stale card still offers the refresh but no longer
    // shows the old amount. In the last case 50 USD / 2.0 gives €25, and the detail names the
    // currency it came from.
    const QList<Case> cases{
        {"loading hides the refresh and the credit", {linked, true, {}, true}, checked, State::loading,
         "Looking up market price…", "", std::nullopt, false},
        {"a hint", {std::nullopt, false, "Add a token", false}, checked, State::hint, "Market price", "Add a token",
         std::nullopt, false},
        {"six hours old is still shown", {linked, false, {}, true}, sixHours, State::price, "€25 (from €18)",
         "Discogs price suggestion · as of 03/14/2026", 42, true},
        {"a minute more is stale", {linked, false, {}, true}, sixHours.addSecs(60), State::stale,
         "Market price out of date", "Discogs prices are only valid for six hours – please refresh.", std::nullopt,
         true},
        {"never checked", {std::nullopt, false, {}, true}, checked, State::notChecked, "Market price not checked yet",
         "", std::nullopt, true},
        {"checked without an offer", {price(std::nullopt, std::nullopt), false, {}, false}, checked, State::unknown,
         "No market price known", "Not for sale on Discogs right now · as of 03/14/2026", std::nullopt, false},
        {"converted from dollars", {price(50, std::nullopt, "USD"), false, {}, true}, checked, State::price, "€25",
         "Discogs price suggestion · converted from USD · as of 03/14/2026", std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MarketCardContent card = marketCardContent(c.input, c.now, "EUR", &r, en());
        EXPECT_EQ(card.state, c.state);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.detail, c.detail);
        EXPECT_EQ(card.creditReleaseId, c.credit);
        EXPECT_EQ(card.refresh, c.refresh);
        // The headline flag goes with the price state alone; the other states show their title as
        // plain text.
        EXPECT_EQ(card.headline, c.state == State::price);
    }
}
