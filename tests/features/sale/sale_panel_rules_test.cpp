/*
 * Checks the rules that pick the price basis of the sale panel and the way percentage steps are
 * written. The basis is decided from the listed items, once after loading and again after market
 * prices were fetched. Small items built by one helper stand for the priced and unpriced
 * situations.
 */
#include "features/sale/sale_panel_rules.h"

#include <gtest/gtest.h>

namespace quorvale {
namespace {

// Leaves the market empty when neither price is given, so an item never checked differs from one
// that was checked without finding a price.
SaleItem itemWith(std::optional<double> purchase, std::optional<double> suggested, std::optional<double> lowest)
{
    SaleItem item;
    item.purchasePrice = purchase;
    if (suggested || lowest) {
        MarketPrice market;
        market.price = suggested;
        market.lowest = lowest;
        item.market = market;
    }
    return item;
}

TEST(SalePanelBasis, OpeningAndFetchingChooseTheBasisAsTheRulesSay)
{
    const SaleItem bare = itemWith(std::nullopt, std::nullopt, std::nullopt);
    const SaleItem bought = itemWith(8.0, std::nullopt, std::nullopt);
    const SaleItem suggested = itemWith(std::nullopt, 20.0, std::nullopt);
    const SaleItem lowest = itemWith(std::nullopt, std::nullopt, 12.0);
    SaleItem checkedWithoutPrices = bare;
    checkedWithoutPrices.market = MarketPrice{}; // checked, but nothing on offer
    const auto M = SalePriceBasis::market;
    const auto P = SalePriceBasis::purchase;
    const auto N = SalePriceBasis::none;

    struct Case {
        const char *name;
        QList<SaleItem> items;
        SalePriceBasis afterLoad;
    };
    // Any item with a suggested or lowest price settles on the market. Failing that, one purchase
    // price is enough for the purchase basis, and only a list with neither ends at none.
    const Case opening[] = {
        {"an empty list keeps the market", {}, M},
        {"a market value keeps the market", {bought, suggested}, M},
        {"a lowest price is a market value", {bare, lowest}, M},
        {"no market value but a purchase price", {bare, bought}, P},
        {"a check without prices is no market value", {checkedWithoutPrices, bought}, P},
        {"nothing priced at all", {bare, checkedWithoutPrices}, N},
    };
    for (const Case &c : opening)
        EXPECT_EQ(SalePanelRules::basisAfterLoad(c.items, M), c.afterLoad) << c.name;

    // A fetch that brings a market value moves the basis to the market, unless the last argument
    // is true, which keeps the current basis. Without a market value the purchase basis stays.
    EXPECT_EQ(SalePanelRules::basisAfterFetch({bare, lowest}, P, false), M);
    EXPECT_EQ(SalePanelRules::basisAfterFetch({bare, lowest}, N, false), M);
    EXPECT_EQ(SalePanelRules::basisAfterFetch({bare, lowest}, P, true), P);
    EXPECT_EQ(SalePanelRules::basisAfterFetch({bare, bought}, P, false), P);
}

TEST(SalePanelAdjustments, AreWrittenWithTheirSignAndZeroAsPlusMinus)
{
    EXPECT_EQ(SalePanelRules::adjustments(), (QList<int>{-30, -20, -10, 0, 10, 20}));
    // The sign is U+2212, the true minus, not a hyphen. The escape takes exactly four hex digits,
    // so the 30 after it is plain text.
    EXPECT_EQ(SalePanelRules::adjustmentText(-30), QStringLiteral("\u221230"));
    EXPECT_EQ(SalePanelRules::adjustmentText(10), QStringLiteral("+10"));
    EXPECT_EQ(SalePanelRules::adjustmentText(0), QStringLiteral("\u00B10"));
}

} // namespace
} // namespace quorvale
