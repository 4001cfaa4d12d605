/*
 * Builds the scan flows and the services they run on, and starts the detached pass that indexes
 * cover features. The pipeline, identification service, matcher and indexer watch what they are
 * built from. The two flows instead get reader functions that ask the container at each use, so
 * they can outlive a rebuilt service. Each flow starts with the preferred medium known at that
 * moment and is corrected once if the settings load later. Closures that may outlast the container
 * hold it through a QPointer.
 */
#include "app/providers/scan_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/repository_providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "core/detached_task.h"
#include "services/scan/batch_scan_controller.h"
#include "services/scan/collection_matcher.h"
#include "services/scan/feature_indexer.h"
#include "services/scan/identification_service.h"
#include "services/scan/scan_pipeline.h"
#include "services/scan/scan_session.h"

#include <QPointer>

namespace quorvale {

namespace {

// The settings controller is taken by value, so the coroutine's own frame keeps it alive until the
// save ends, even if the caller lets go of it.
QCoro::Task<void> savePreferredMedia(std::shared_ptr<SettingsController> settings, QString media)
{
    auto saving = settings->setPreferredMedia(media);
    co_await std::move(saving);
}

template<typename T>
std::function<std::shared_ptr<T>()> reader(QPointer<Providers> container, const Provider<T> &provider)
{
    // The provider is copied into the closure while the container is only observed, so a flow that
    // keeps its readers does not prolong the container's life.
    return [container, provider]() -> std::shared_ptr<T> {
        // A reader throws here instead of giving null, so a flow meets the shutdown as an
        // exception and not as a missing service.
        if (!container)
            throw std::runtime_error("the application is shutting down");
        return container->read(provider);
    };
}

// The services of the scan flows, read from the container at each use.
ScanServices scanServices(Providers &providers)
{
    QPointer<Providers> container(&providers);
    ScanServices services;
    services.pipeline = reader(container, scanPipelineProvider);
    services.identification = reader(container, identificationServiceProvider);
    services.matcher = reader(container, collectionMatcherProvider);
    services.collection = reader(container, collectionRepositoryProvider);
    services.catalog = reader(container, catalogServiceProvider);
    services.wishlist = reader(container, wishlistRepositoryProvider);
    // This lambda is no coroutine itself: it hands its arguments to savePreferredMedia, whose
    // frame holds them. Nothing captured here is needed once the task has been returned.
    services.savePreferredMedia = [container](QString media) -> QCoro::Task<void> {
        // Unlike the readers, saving a preference during shutdown is quietly dropped: the caller
        // gets a task that completes without doing anything.
        if (!container)
            return []() -> QCoro::Task<void> { co_return; }();
        return savePreferredMedia(container->read(settingsProvider), std::move(media));
    };
    return services;
}

// Reads the setting without watching it, so a later change of the preferred medium does not
// rebuild a flow in the middle of a scan.
MediaType preferredMedia(ProviderRef &ref)
{
    return parseEnum<MediaType>(ref.read(settingsValueProvider)->preferredMedia);
}

// The settings are read from disk after the start: a flow made before they arrive starts with the
// default medium and takes the stored preferred one once they do.
template<typename Flow>
std::shared_ptr<Flow> withPreferredMedia(ProviderRef &ref, std::shared_ptr<Flow> flow)
{
    const std::shared_ptr<SettingsController> settings = ref.read(settingsProvider);
    // With the settings loaded, the medium given to the flow's constructor was already the stored
    // one, so there is nothing to wait for.
    if (settings->isLoaded())
        return flow;
    // The slot has to disconnect itself, but its handle exists only after connect returns. The
    // shared holder is captured first and filled afterwards. The flow is the context object, so
    // the connection also ends with it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(settings.get(), &SettingsController::stateChanged, flow.get(),
                                   [flow = flow.get(), from = settings.get(), connection] {
                                       if (!from->isLoaded())
                                           return;
                                       // Disconnecting makes this a single correction: a state
                                       // change before loading leaves the slot waiting, the first
                                       // one after loading is applied, and later ones no longer
                                       // touch the medium in use.
                                       QObject::disconnect(*connection);
                                       flow->takePreferredMedia(parseEnum<MediaType>(from->state()->preferredMedia));
                                   });
    return flow;
}

} // namespace

const Provider<ScanPipeline> scanPipelineProvider{
    QStringLiteral("scanPipelineProvider"), [](ProviderRef &ref) {
        return std::make_shared<ScanPipeline>(ref.watch(visionServiceProvider), ref.watch(imageStoreProvider),
                                              ref.watch(environmentProvider)->tempDir);
    }};

const Provider<IdentificationService> identificationServiceProvider{
    QStringLiteral("identificationServiceProvider"),
    [](ProviderRef &ref) { return std::make_shared<IdentificationService>(*ref.watch(metadataProvidersProvider)); }};

const Provider<CollectionMatcher> collectionMatcherProvider{
    QStringLiteral("collectionMatcherProvider"), [](ProviderRef &ref) {
        return std::make_shared<CollectionMatcher>(ref.watch(databaseProvider), ref.watch(collectionRepositoryProvider));
    }};

const Provider<FeatureIndexer> featureIndexerProvider{
    QStringLiteral("featureIndexerProvider"), [](ProviderRef &ref) {
        return std::make_shared<FeatureIndexer>(ref.watch(collectionMatcherProvider), ref.watch(visionServiceProvider),
                                                ref.watch(imageStoreProvider));
    }};

// The session watches no provider here, so the rebuild of a service does not replace it; its next
// read picks up the new service.
const Provider<ScanSession> scanSessionProvider{
    QStringLiteral("scanSessionProvider"), [](ProviderRef &ref) {
        return withPreferredMedia(ref, std::make_shared<ScanSession>(scanServices(ref.container()), preferredMedia(ref)));
    }};

const Provider<BatchScanController> batchScanProvider{
    QStringLiteral("batchScanProvider"),
    [](ProviderRef &ref) {
        return withPreferredMedia(ref, std::make_shared<BatchScanController>(scanServices(ref.container()), preferredMedia(ref)));
    },
    true};

void startFeatureIndexing(Providers &container)
{
    const std::shared_ptr<FeatureIndexer> indexer = container.read(featureIndexerProvider);
    runDetached(
        [](std::shared_ptr<FeatureIndexer> held) -> QCoro::Task<void> {
            // The indexer comes in as a parameter because the lambda object is gone after this
            // statement, while a parameter lives in the coroutine frame until the pass ends.
            auto running = held->run();
            co_await std::move(running);
        }(indexer),
        "indexing cover features");
}

std::function<void()> featureIndexingHook(Providers &container)
{
    QPointer<Providers> guarded(&container);
    return [guarded] {
        if (guarded)
            startFeatureIndexing(*guarded);
    };
}

} // namespace quorvale
