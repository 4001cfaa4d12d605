/*
 * Connects the sync controller to the settings and supplies the jobs it runs. The factory turns
 * the settings it is called with into a transport and wraps it with an engine in a job that owns
 * the writer and image store. The controller's dependencies are read, not watched, so it stays the
 * same object while settings change. Each change reaches it through build() instead.
 */
#include "app/providers/sync_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/scan_providers.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "app/sync/sync_controller.h"
#include "services/images/image_store.h"
#include "services/sync/sync_engine.h"
#include "services/sync/sync_transport.h"

namespace quorvale {
namespace {

// The engine for one run, holding what its tasks need until they end.
class EngineJob final : public SyncJob {
public:
    // The engine is built from the members because the parameters have been moved from by then.
    // This relies on both members being declared before the engine.
    EngineJob(std::shared_ptr<SyncWriter> writer, std::shared_ptr<SyncTransport> transport,
              std::shared_ptr<ImageStore> images, QString deviceName)
        : _writer(std::move(writer)), _images(std::move(images)),
          _engine(*_writer, std::move(transport), *_images, std::move(deviceName))
    {
    }
    QCoro::Task<SyncReport> sync(StepCallback step) override { return _engine.sync(std::move(step)); }
    QCoro::Task<qint64> pendingChanges() override { return _engine.pendingChanges(); }

private:
    // Declaration order matters: the engine comes last, so it is destroyed first, while the writer
    // and image store it was given are still held.
    std::shared_ptr<SyncWriter> _writer;
    std::shared_ptr<ImageStore> _images;
    SyncEngine _engine;
};

} // namespace

SyncController::JobFactory syncEngineJobs(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<SyncWriter> writer,
                                          std::shared_ptr<ImageStore> images, QString deviceName)
{
    return [http, writer, images, deviceName](const AppSettingsState &s) -> std::shared_ptr<SyncJob> {
        std::shared_ptr<SyncTransport> transport = createTransport(s, http);
        // Settings that yield no transport yield no job either, so the controller must expect null
        // from this factory.
        if (!transport)
            return nullptr;
        return std::make_shared<EngineJob>(writer, std::move(transport), images,
                                           s.deviceName.isEmpty() ? deviceName : s.deviceName);
    };
}

const Provider<SyncController> syncControllerProvider{
    QStringLiteral("syncControllerProvider"), [](ProviderRef &ref) {
        auto environment = ref.read(environmentProvider);
        auto settings = ref.read(settingsProvider);
        auto http = ref.read(httpClientProvider);
        auto writer = ref.read(syncWriterProvider);
        auto images = ref.read(imageStoreProvider);
        SyncController::Dependencies deps;
        deps.job = syncEngineJobs(http, writer, images, environment->deviceName);
        deps.database = environment->database;
        deps.writer = writer;
        deps.timers = std::make_shared<QtSyncTimers>();
        // Received changes start a new indexing pass; the hook does nothing once the container is
        // gone.
        deps.received = featureIndexingHook(ref.container());
        auto controller = std::make_shared<SyncController>(std::move(deps));
        SyncController *raw = controller.get();
        // Raw pointers avoid a connection that keeps its own controller alive. With the controller
        // as context, the connection ends when it is destroyed.
        QObject::connect(settings.get(), &SettingsController::stateChanged, raw,
                         [raw, settings = settings.get()] { raw->build(*settings->state()); });
        // The signal reports later changes only, so the present state has to be applied by hand
        // once.
        controller->build(*settings->state());
        return controller;
    }};

} // namespace quorvale
