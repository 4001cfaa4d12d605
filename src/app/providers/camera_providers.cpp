/*
 * Assembles the camera functions of the application out of the environment, the database and the
 * vision service. Nothing here opens a camera by itself: the providers hand out factories, a held
 * list watch and a processor, and a camera or scanner comes into being when a caller invokes its
 * factory. What those objects need later is captured by value or by shared pointer, so it outlives
 * the provider's builder.
 */
#include "app/providers/camera_providers.h"

#include "app/camera/cover_camera.h"
#include "app/camera/live_barcode_scanner.h"
#include "app/providers/app_providers.h"
#include "app/startup/app_environment.h"
#include "data/db/app_database.h"
#include "services/images/cover_shot.h"
#include "services/vision/vision_service.h"

#include <QDir>

namespace quorvale {
namespace {

const QString kCoverCameraSetting = QStringLiteral("device.coverCamera");

// Providers hand out shared pointers, so plain values such as true or a std::function are wrapped
// here.
template<typename T>
std::shared_ptr<T> value(T v)
{
    return std::make_shared<T>(std::move(v));
}

} // namespace

std::shared_ptr<CoverShotProcessor> makeCoverShotProcessor(std::shared_ptr<VisionService> vision,
                                                           const QString &tempDir)
{
    auto detector = [vision](QString path, QList<double> region) { return vision->detectCover(path, region); };
    // The paths and corners are taken by value because the coroutine frame keeps its parameters
    // across the co_await. Captures stay in the lambda object instead, so vision is used before
    // the await and not after it.
    auto cropper = [vision](QString source, QString out, QList<double> corners) -> QCoro::Task<QString> {
        auto cropping = vision->cropCover(source, out, corners);
        const CropResult result = co_await std::move(cropping);
        co_return result.path;
    };
    // filePath only joins the names and creates no folder: "/tmp/q" gives "/tmp/q/camera".
    return std::make_shared<CoverShotProcessor>(detector, cropper, QDir(tempDir).filePath(QStringLiteral("camera")));
}

const Provider<CoverCameraFactory> coverCameraFactoryProvider{
    QStringLiteral("coverCameraFactoryProvider"), [](ProviderRef &ref) {
        const QString tempDir = ref.watch(environmentProvider)->tempDir;
        std::shared_ptr<AppDatabase> database = ref.watch(databaseProvider);
        CoverCameraFactory factory = [tempDir, database]() -> std::unique_ptr<CoverCamera> {
            // The setting is fetched when the camera calls the reader, not when the factory is
            // built, so a later camera can find the id an earlier one stored.
            auto reader = [database]() { return database->getSetting(kCoverCameraSetting); };
            auto writer = [database](QString id) { return database->setSetting(kCoverCameraSetting, id); };
            return std::make_unique<LinuxCoverCamera>(tempDir, reader, writer);
        };
        return value(factory);
    }};

const Provider<bool> desktopCoverCameraProvider{QStringLiteral("desktopCoverCameraProvider"),
                                                [](ProviderRef &) { return value(true); }};

const Provider<CameraLister> cameraListerProvider{QStringLiteral("cameraListerProvider"),
                                                  [](ProviderRef &) { return value(CameraLister(listCameras)); }};

const Provider<HeldWhileWatched<CameraListWatch>> desktopCamerasProvider{
    QStringLiteral("desktopCamerasProvider"), [](ProviderRef &ref) {
        const CameraLister lister = *ref.watch(cameraListerProvider);
        return std::make_shared<HeldWhileWatched<CameraListWatch>>(
            [lister] { return std::make_shared<CameraListWatch>(lister); });
    }};

const Provider<CoverShotProcessor> coverShotProcessorProvider{
    QStringLiteral("coverShotProcessorProvider"), [](ProviderRef &ref) {
        return makeCoverShotProcessor(ref.watch(visionServiceProvider), ref.watch(environmentProvider)->tempDir);
    }};

const Provider<bool> liveScannerAvailableProvider{QStringLiteral("liveScannerAvailableProvider"),
                                                  [](ProviderRef &) { return value(true); }};

const Provider<BarcodeScannerBuilder> barcodeScannerBuilderProvider{
    QStringLiteral("barcodeScannerBuilderProvider"), [](ProviderRef &) {
        BarcodeScannerBuilder builder = [](QObject *parent, std::function<void(QString)> onCode) {
            auto *scanner = new LiveBarcodeScanner(parent);
            // The callback is connected before start(), so a code found right away still reaches
            // it. The scanner is its own context, which ends the connection with it. An empty
            // onCode would throw std::bad_function_call at the first code.
            QObject::connect(scanner, &LiveBarcodeScanner::codeDetected, scanner,
                             [onCode](const QString &code) { onCode(code); });
            scanner->start();
            return scanner;
        };
        return value(builder);
    }};

} // namespace quorvale
