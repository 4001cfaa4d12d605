/*
 * Answers an application's Discogs requests from a local stub and counts those for price
 * statistics. install() hands the stub's origin to useStubDiscogs(), which other fixtures can call
 * with their own stub. Requests then come back to the handler set in the constructor, which raises
 * the count.
 */
#include "market_fixture.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "app/startup/app_startup.h"
#include "services/metadata/discogs_provider.h"

using namespace quorvale;

MarketFixture::MarketFixture()
{
    // Statistics only: the suggestions need seller access, which the stub's account lacks.
    _stub.setHandler([this](const test::StubRequest &request) -> std::optional<test::StubResponse> {
        // Only these requests are counted; the refusals with status 403 below leave the count
        // alone.
        if (request.path.startsWith("/marketplace/stats/")) {
            ++_requests;
            emit changed();
            return test::StubResponse::json(R"({"lowest_price": {"value": 21.0, "currency": "EUR"}, "num_for_sale": 7})");
        }
        return test::StubResponse::json(R"({"message": "You must be a seller."})", 403);
    });
}

void useStubDiscogs(Providers &providers, const QUrl &origin)
{
    auto discogs = std::make_shared<DiscogsProvider>(providers.read(httpClientProvider), nullptr,
                                                     QStringLiteral("stub-token"), QStringLiteral("QuorvaleTest/1.0"),
                                                     DiscogsOrigins{origin, origin});
    providers.overrideWith(metadataProvidersProvider, std::make_shared<const MetadataProviders>(MetadataProviders{discogs}));
    // Must follow the override: a catalogue service built earlier would otherwise keep using the
    // providers it was made with.
    providers.invalidate(catalogServiceProvider.name);
}

void MarketFixture::install(AppStartup *app)
{
    if (Providers *providers = app ? app->providers() : nullptr)
        useStubDiscogs(*providers, _stub.origin());
}

void MarketFixture::clear()
{
    _requests = 0;
    emit changed();
}
