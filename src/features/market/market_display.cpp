/*
 * Turns a stored market price into the texts and states the interface shows. marketCardContent
 * leads: it withholds a stale price, converts a fresh one, builds the headline and then picks the
 * one state that applies. The details line is added only when there is a headline to explain.
 * comparePrice stands apart and sets a paid price against the market value. The functions keep no
 * state, and the caller passes in the time, the rates and the language.
 */
#include "features/market/market_display.h"

#include "l10n/formats.h"

#include <QStringList>

#include <cmath>

namespace quorvale {
namespace {

QString money(double amount, const QString &currency, const AppLocalizations &l10n)
{
    return formatPrice(amount, currency, l10n.localeName());
}

// Differences below this many currency units count as the market value itself.
constexpr double closeEnough = 0.5;

} // namespace

std::optional<MarketPrice> marketPriceShown(const std::optional<MarketPrice> &price, const QString &defaultCurrency,
                                            const ExchangeRates *rates)
{
    // No price and a price already in the default currency are returned unchanged, so the rates
    // are not consulted for them.
    if (!price || price->currency == defaultCurrency)
        return price;
    if (std::optional<MarketPrice> converted = price->convertedTo(defaultCurrency, rates))
        return converted;
    // The price keeps its own currency here, so callers must read the currency from the result and
    // not assume the default one.
    return price;
}

std::optional<QString> marketHeadline(const std::optional<MarketPrice> &price, const AppLocalizations &l10n)
{
    if (!price)
        return std::nullopt;
    if (price->price && price->lowest)
        return l10n.marketWithLowest(money(*price->price, price->currency, l10n),
                                     money(*price->lowest, price->currency, l10n));
    if (price->price)
        return money(*price->price, price->currency, l10n);
    if (price->lowest)
        return l10n.marketFrom(money(*price->lowest, price->currency, l10n));
    return std::nullopt;
}

QString marketDetails(const MarketPrice &price, const std::optional<QString> &convertedFrom,
                      const AppLocalizations &l10n)
{
    QStringList parts;
    // The suggestion names the source even when a lowest price exists as well; the lowest price is
    // named only when it stands alone.
    if (price.price)
        parts << (price.condition ? l10n.marketSuggestionFor(*price.condition) : l10n.marketSuggestion());
    else if (price.lowest)
        parts << l10n.marketLowestOnDiscogs();
    if (price.numForSale && *price.numForSale > 0)
        parts << l10n.marketForSale(*price.numForSale);
    if (convertedFrom)
        parts << l10n.marketConvertedFrom(*convertedFrom);
    parts << l10n.marketAsOf(formatDate(price.checkedAt.toMSecsSinceEpoch(), l10n.datePattern()));
    return parts.join(QStringLiteral(" · "));
}

std::optional<PriceComparison> comparePrice(std::optional<double> paid, const std::optional<MarketPrice> &market,
                                            const QString &currency, const AppLocalizations &l10n)
{
    // Amounts are never converted here, so differing currencies give no comparison.
    if (!paid || !market || market->currency != currency)
        return std::nullopt;
    // The suggested price counts first and the lowest offer stands in for it.
    const std::optional<double> value = market->price ? market->price : market->lowest;
    if (!value)
        return std::nullopt;
    const double difference = *paid - *value;
    // The limit itself is outside: with a value of 25, paying 25.4 matches, while 25.5 is 0.5
    // above it. Paying 20 gives -5, which is shown as 5 below and is favourable.
    if (std::abs(difference) < closeEnough)
        return PriceComparison{true, l10n.marketMatchesValue()};
    if (difference > 0)
        return PriceComparison{false, l10n.marketAboveValue(money(difference, currency, l10n))};
    return PriceComparison{true, l10n.marketBelowValue(money(-difference, currency, l10n))};
}

MarketCardContent marketCardContent(const MarketCardInput &input, const QDateTime &now, const QString &defaultCurrency,
                                    const ExchangeRates *rates, const AppLocalizations &l10n)
{
    using State = MarketCardContent::State;
    const bool stale = input.price && !input.price->isFreshAt(now);
    // A stale price leaves this empty, and with it the headline and the release id, so no old
    // amount reaches the card.
    const std::optional<MarketPrice> shown = stale ? std::nullopt : marketPriceShown(input.price, defaultCurrency, rates);
    const std::optional<QString> headline = marketHeadline(shown, l10n);

    MarketCardContent card;
    // Set before the early return below, so a loading card offers no refresh.
    card.refresh = input.refreshable && !input.loading;
    if (input.loading) {
        card.state = State::loading;
        card.title = l10n.marketLoading();
        return card;
    }
    // A hint hides the price but not its origin: the release id is still filled in at the end if a
    // fresh price exists.
    if (!input.hint.isEmpty()) {
        card.state = State::hint;
        card.title = l10n.marketTitle();
        card.detail = input.hint;
    } else if (stale) {
        card.state = State::stale;
        card.title = l10n.marketStale();
        card.detail = l10n.marketStaleHint();
    } else if (!shown) {
        card.state = State::notChecked;
        card.title = l10n.marketNotChecked();
    } else if (!headline) {
        // A price record exists but holds neither a suggested nor a lowest amount, so the card can
        // still tell when it was checked.
        card.state = State::unknown;
        card.title = l10n.marketUnknown();
        card.detail = l10n.marketNotForSale() + QStringLiteral(" · ")
                      + l10n.marketAsOf(formatDate(shown->checkedAt.toMSecsSinceEpoch(), l10n.datePattern()));
    } else {
        card.state = State::price;
        card.title = *headline;
        card.headline = true;
        // The input price is set here, since a shown price can only come from it. A differing
        // currency means that the conversion took place.
        const bool converted = shown->currency != input.price->currency;
        card.detail = marketDetails(*shown, converted ? std::optional<QString>(input.price->currency) : std::nullopt, l10n);
    }
    if (shown)
        card.creditReleaseId = shown->releaseId;
    return card;
}

} // namespace quorvale
