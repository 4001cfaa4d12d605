#pragma once

#include "app/providers/providers.h"
#include "app/sync/sync_controller.h"

namespace quorvale {

class ImageStore;

// The one sync controller for the application's lifetime: built once, it follows the settings
// itself, so failures and a running run carry over a change of them.
extern const Provider<SyncController> syncControllerProvider;

// Runs of the sync engine over the transport the settings name; the device is named by the
// settings' device name, else `deviceName`.
SyncController::JobFactory syncEngineJobs(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<SyncWriter> writer,
                                          std::shared_ptr<ImageStore> images, QString deviceName);

} // namespace quorvale
