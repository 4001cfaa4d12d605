#pragma once

#include "app/camera/camera_list_watch.h"
#include "app/providers/held_while_watched.h"
#include "app/providers/providers.h"

#include <functional>
#include <memory>

namespace quorvale {

class CoverCamera;
class CoverShotProcessor;
class LiveBarcodeScanner;
class VisionService;

using CoverCameraFactory = std::function<std::unique_ptr<CoverCamera>()>;
using BarcodeScannerBuilder = std::function<LiveBarcodeScanner *(QObject *parent, std::function<void(QString)>)>;

// A new cover camera on every call (one per visit of the cover camera screen), remembering the
// chosen camera in the local setting "device.coverCamera".
extern const Provider<CoverCameraFactory> coverCameraFactoryProvider;
// The own cover camera of desktop systems: offered here.
extern const Provider<bool> desktopCoverCameraProvider;
extern const Provider<CameraLister> cameraListerProvider;
// The camera list, polled every 3 s while somebody watches it.
extern const Provider<HeldWhileWatched<CameraListWatch>> desktopCamerasProvider;
extern const Provider<CoverShotProcessor> coverShotProcessorProvider;
// Whether a live barcode scanner exists, and how to make one with its code callback.
extern const Provider<bool> liveScannerAvailableProvider;
extern const Provider<BarcodeScannerBuilder> barcodeScannerBuilderProvider;

// The processor over the vision service's cover detector and cropper, working in "camera" inside
// the temporary folder.
std::shared_ptr<CoverShotProcessor> makeCoverShotProcessor(std::shared_ptr<VisionService> vision,
                                                           const QString &tempDir);

} // namespace quorvale
