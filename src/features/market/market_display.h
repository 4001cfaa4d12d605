#pragma once

#include "domain/exchange_rates.h"
#include "domain/market_price.h"
#include "l10n/l10n_lookup.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

// The market price as the user should see it: in the default currency when the rates can convert
// it, else as stored.
std::optional<MarketPrice> marketPriceShown(const std::optional<MarketPrice> &price, const QString &defaultCurrency,
                                            const ExchangeRates *rates);

// "25 € (from 18 €)", "25 €" or "from 18 €"; none without a suggested and a lowest price.
std::optional<QString> marketHeadline(const std::optional<MarketPrice> &price,
                                      const AppLocalizations &l10n = currentL10n());

// What the price rests on, how many are offered, where it was converted from and when it was
// checked, joined by " · ".
QString marketDetails(const MarketPrice &price, const std::optional<QString> &convertedFrom,
                      const AppLocalizations &l10n = currentL10n());

// A price paid against the market value: favourable when it is close to or below it.
struct PriceComparison {
    bool favourable = false;
    QString text;

    bool operator==(const PriceComparison &) const = default;
};
// None without either price or when the market price is in another currency than `currency`.
std::optional<PriceComparison> comparePrice(std::optional<double> paid, const std::optional<MarketPrice> &market,
                                            const QString &currency, const AppLocalizations &l10n = currentL10n());

// What a market card is given.
struct MarketCardInput {
    std::optional<MarketPrice> price;
    bool loading = false;
    QString hint; // shown instead of a price when set
    bool refreshable = false;
};

// What a market card shows, in the order of precedence of its states.
struct MarketCardContent {
    enum class State { loading, hint, stale, notChecked, unknown, price };

    State state = State::notChecked;
    QString title;
    QString detail;                 // empty: no detail line
    bool headline = false;          // the title is a price
    std::optional<qint64> creditReleaseId; // the Discogs release the shown price belongs to
    bool refresh = false;           // offer the refresh button

    bool operator==(const MarketCardContent &) const = default;
};

MarketCardContent marketCardContent(const MarketCardInput &input, const QDateTime &now, const QString &defaultCurrency,
                                    const ExchangeRates *rates, const AppLocalizations &l10n = currentL10n());

} // namespace quorvale
