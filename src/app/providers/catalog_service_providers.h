#pragma once

#include "app/providers/async_value.h"
#include "app/providers/providers.h"
#include "domain/exchange_rates.h"

#include <optional>

namespace quorvale {

class BackgroundRunner;
class BulkRefreshController;
class BulkRefreshService;
class CatalogService;
class ExchangeRateService;
class MarketPriceService;

// The catalogue service over the repository, the image store, the active clients, the HTTP client,
// the cover setting and the Discogs limiter; rebuilt when any of them changes. The display
// currency is read when it is needed.
extern const Provider<CatalogService> catalogServiceProvider;
extern const Provider<MarketPriceService> marketPriceServiceProvider;
extern const Provider<ExchangeRateService> exchangeRateServiceProvider;
// Asked once per build: the rates, or none when none can be had.
extern const Provider<AsyncValue<std::optional<ExchangeRates>>> exchangeRatesProvider;

extern const Provider<BulkRefreshService> bulkRefreshServiceProvider;
// The one controller of the bulk refresh for the application's lifetime.
extern const Provider<BulkRefreshController> bulkRefreshProvider;
// Background activity of long jobs, through the host's plugin; without it the runner grants `none`.
extern const Provider<BackgroundRunner> backgroundRunnerProvider;

} // namespace quorvale
