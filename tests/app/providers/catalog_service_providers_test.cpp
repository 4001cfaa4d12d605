/*
 * Checks, over a Container with its settings loaded, how the catalogue, repository and background
 * providers are wired together. The first test changes the metadata settings and compares the
 * objects read before and after: the services are replaced, the bulk refresh controller is not.
 * The second compares addresses to show that the repositories work on one shared numbering object.
 * The last takes the background runner through a whole job, from begin to end.
 */
#include "app/providers/catalog_service_providers.h"

#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_writer.h"
#include "quor_background/lib/background_runner.h"
#include "services/catalog/catalog_service.h"
#include "services/catalog/market_price_service.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/musicbrainz_provider.h"

#include "provider_container.h"

using namespace quorvale;
using test::await;
using test::Container;

TEST(CatalogServiceProvidersTest, TheCatalogueServiceFollowsItsInputsAndTheBulkRefreshOutlivesIt)
{
    Container c;
    auto &p = c.providers;
    const auto first = p.read(catalogServiceProvider);
    EXPECT_TRUE(first->downloadCovers());
    // Raw addresses are compared, because the service must hand out the very object that the
    // provider holds and not an equal second one.
    EXPECT_EQ(first->providerFor(MetadataSource::musicBrainz).get(), p.read(musicBrainzProvider).get());
    // No Discogs token is set yet, so there is no market source and the price service reports
    // itself unavailable. The token stored below turns both around.
    EXPECT_EQ(first->marketSource(), nullptr);
    EXPECT_FALSE(p.read(marketPriceServiceProvider)->available());
    const auto controller = p.read(bulkRefreshProvider);
    const auto bulkService = p.read(bulkRefreshServiceProvider);

    MetadataChange change;
    change.downloadCovers = false;
    change.discogsToken = QStringLiteral("tok");
    await(c.settings().setMetadata(change));
    const auto second = p.read(catalogServiceProvider);
    // `first` is still held here, so its address cannot be reused for the new service and the
    // inequality really proves a rebuild.
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->downloadCovers());
    EXPECT_EQ(second->marketSource().get(), p.read(discogsProvider).get());
    EXPECT_TRUE(p.read(marketPriceServiceProvider)->available());
    EXPECT_NE(p.read(bulkRefreshServiceProvider), bulkService);
    // One controller for the application's lifetime; it asks for the service at each use.
    EXPECT_EQ(p.read(bulkRefreshProvider), controller);
    // This controller was created before the change, so counting has to work although the service
    // it started with has been replaced. The collection is empty, hence nothing is pending.
    await(controller->count());
    EXPECT_EQ(controller->state().pending, 0);
}

TEST(CatalogServiceProvidersTest, RepositoriesShareTheOneWriterAndItsCompartmentNumbering)
{
    Container c;
    auto &p = c.providers;
    const auto writer = p.read(syncWriterProvider);
    // Asking by writer must lead to the same object as the provider, otherwise two numberings
    // would work side by side on one writer.
    EXPECT_EQ(p.read(compartmentPositionsProvider).get(), CompartmentPositions::of(*writer).get());
    EXPECT_EQ(&p.read(collectionRepositoryProvider)->positions(), p.read(compartmentPositionsProvider).get());
    EXPECT_NE(p.read(shelfRepositoryProvider), nullptr);
    EXPECT_NE(p.read(sortingRepositoryProvider), nullptr);
    EXPECT_NE(p.read(wishlistRepositoryProvider), nullptr);
}

TEST(CatalogServiceProvidersTest, WithoutBackgroundActivityLongJobsRunInTheForeground)
{
    Container c;
    const auto runner = c.providers.read(backgroundRunnerProvider);
    bool expired = false;
    runner->setExpirationHandler([&](const QString &) { expired = true; });
    // Mode none means that no background activity was granted. The calls to update and end must
    // still complete after it, and the expiration handler must stay silent.
    EXPECT_EQ(await(runner->begin(QStringLiteral("t"), QStringLiteral("s"), 3)), BackgroundMode::none);
    await(runner->update(1, 3, QStringLiteral("s")));
    await(runner->end(true));
    EXPECT_FALSE(expired);
}
