/*
 * Restates a price record in another currency and judges its age.
 */
#include "domain/market_price.h"

namespace quorvale {

namespace {
constexpr qint64 kFreshForMs = 6LL * 60 * 60 * 1000;
}

std::optional<MarketPrice> MarketPrice::convertedTo(const QString &targetCurrency, const ExchangeRates *rates) const
{
    if (targetCurrency == currency)
        return *this;
    // Tries the pair with 1.0 first, so a missing rate fails the whole conversion rather than just
    // emptying the amounts.
    if (!rates || !rates->convert(currency, targetCurrency, 1.0))
        return std::nullopt;
    const auto convert = [&](const std::optional<double> &amount) -> std::optional<double> {
        return amount ? rates->convert(currency, targetCurrency, *amount) : std::nullopt;
    };
    // The copy keeps checkedAt, so converting does not make an old price fresh.
    MarketPrice converted = *this;
    converted.price = convert(price);
    converted.lowest = convert(lowest);
    converted.currency = targetCurrency;
    return converted;
}

bool MarketPrice::isFreshAt(const QDateTime &now) const { return checkedAt.msecsTo(now) <= kFreshForMs; }

} // namespace quorvale
