#pragma once

#include "domain/copy_draft.h"
#include "domain/exchange_rates.h"
#include "domain/market_price.h"
#include "domain/metadata_release.h"
#include "features/market/market_display.h"

#include <QDate>
#include <QString>

#include <optional>

namespace quorvale {

// Whether the keyboard's save command saves on the adopt page: only in scan mode, with a release
// and while nothing runs.
bool adoptSaveKeyActive(bool hasRelease, bool storeMode, bool busy);

// The typed store price against the market price as the user sees it (converted to the default
// currency when the rates allow); none while the field is empty or not a number, without a market
// price, or when the market price stays in another currency.
std::optional<PriceComparison> storePriceComparison(const QString &typed, const std::optional<MarketPrice> &market,
                                                    const QString &defaultCurrency, const ExchangeRates *rates);

// The copy "Buy" adds: bought today at the typed price (none when empty or not a number) in the
// default currency, nothing else.
CopyDraft boughtCopy(const QString &typed, const QString &defaultCurrency, QDate today);

// The release on another medium: that medium with its first format; unchanged when it already is
// on it.
MetadataRelease onMedium(const MetadataRelease &release, MediaType medium);
// The format the choice shows: the release's when it belongs to its medium, else the medium's first.
ReleaseFormat shownFormat(const MetadataRelease &release);

// "1987 · Label · CAT 1 · DE": the year, label, catalogue number and country that are present.
QString adoptFactLine(const MetadataRelease &release);

} // namespace quorvale
