/*
 * Puts the catalogue service together from the settings, limiters, clients and repository, and
 * adds pricing, exchange rates and bulk refresh around it. Two kinds of access matter here: watch
 * ties an object to its inputs and rebuilds it with them, while a read through the container
 * fetches the current object at the time of a call. The display currency and the bulk refresh's
 * service go the second way.
 */
#include "app/providers/catalog_service_providers.h"

#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/repository_providers.h"
#include "app/settings/app_settings_state.h"
#include "quor_background/lib/background_runner.h"
#include "quor_background/lib/quor_background.h"
#include "services/catalog/bulk_refresh_service.h"
#include "services/catalog/catalog_service.h"
#include "services/catalog/market_price_service.h"
#include "services/currency/exchange_rate_service.h"

#include <QPointer>

namespace quorvale {
namespace {

// The service is a by-value parameter so that the coroutine frame owns it until the rates arrive,
// even if its provider is rebuilt meanwhile.
QCoro::Task<std::optional<ExchangeRates>> ratesOf(std::shared_ptr<ExchangeRateService> service)
{
    auto asking = service->rates();
    co_return co_await std::move(asking);
}

} // namespace

const Provider<CatalogService> catalogServiceProvider{
    QStringLiteral("catalogServiceProvider"), [](ProviderRef &ref) {
        const bool covers = ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.downloadCovers; });
        const CatalogLimiters limiters{{MetadataSource::discogs, ref.watch(discogsLimiterProvider)}};
        // Reading the currency on each call keeps a currency change from rebuilding the service.
        // The QPointer turns null once the container is destroyed, and the function then answers
        // EUR.
        QPointer<Providers> container(&ref.container());
        CatalogService::CurrencyFunction currency = [container]() {
            return container ? *container->read(defaultCurrencyProvider) : QStringLiteral("EUR");
        };
        return std::make_shared<CatalogService>(ref.watch(collectionRepositoryProvider), ref.watch(imageStoreProvider),
                                                *ref.watch(metadataProvidersProvider), ref.watch(httpClientProvider), covers,
                                                limiters, std::move(currency));
    }};

const Provider<MarketPriceService> marketPriceServiceProvider{
    QStringLiteral("marketPriceServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<MarketPriceService>(ref.watch(catalogServiceProvider), ref.watch(collectionRepositoryProvider));
    }};

const Provider<ExchangeRateService> exchangeRateServiceProvider{
    QStringLiteral("exchangeRateServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<ExchangeRateService>(ref.watch(httpClientProvider), ref.watch(databaseProvider));
    }};

// Readers get an optional inside an optional: the outer one is empty while loading or after an
// error, the inner one when the service has no rates.
const Provider<AsyncValue<std::optional<ExchangeRates>>> exchangeRatesProvider{
    QStringLiteral("exchangeRatesProvider"), [](ProviderRef &ref) {
        return AsyncValue<std::optional<ExchangeRates>>::run(ratesOf(ref.watch(exchangeRateServiceProvider)));
    }};

const Provider<BulkRefreshService> bulkRefreshServiceProvider{
    QStringLiteral("bulkRefreshServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<BulkRefreshService>(ref.watch(catalogServiceProvider), ref.watch(collectionRepositoryProvider));
    }};

const Provider<BulkRefreshController> bulkRefreshProvider{
    QStringLiteral("bulkRefreshProvider"), [](ProviderRef &ref) {
        // The builder watches nothing, so a rebuilt service does not replace the controller; each
        // call looks up the service or runner of that moment. The bare pointer requires the
        // container to outlive those calls.
        Providers *container = &ref.container();
        return std::make_shared<BulkRefreshController>([container] { return container->read(bulkRefreshServiceProvider); },
                                                       [container] { return container->read(backgroundRunnerProvider); },
                                                       ref.read(databaseProvider));
    }};

const Provider<BackgroundRunner> backgroundRunnerProvider{
    QStringLiteral("backgroundRunnerProvider"),
    [](ProviderRef &) -> std::shared_ptr<BackgroundRunner> { return std::make_shared<PlatformBackgroundRunner>(); }};

} // namespace quorvale
