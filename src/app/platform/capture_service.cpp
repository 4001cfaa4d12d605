/*
 * Gets cover pictures from the camera page when one was given, and otherwise from the file
 * service's image picker. Pictures from the camera are marked as cropped, picked ones are not.
 */
#include "app/platform/capture_service.h"

#include "app/platform/file_service.h"

namespace quorvale {

PlatformCaptureService::PlatformCaptureService(std::function<std::shared_ptr<FileService>()> files, CoverCamera camera)
    : _files(std::move(files)), _camera(std::move(camera))
{
}

QCoro::Task<CoverPhotos> PlatformCaptureService::takeCoverPhotos(MediaType media, std::optional<QString> title)
{
    if (_camera) {
        auto page = _camera(media, std::move(title));
        const std::optional<CoverCameraOutcome> outcome = co_await std::move(page);
        // Closing the page ends here with no paths. No outcome at all, or a result with an empty
        // path, goes on to the picker.
        if (outcome && !outcome->hasResult)
            co_return CoverPhotos{false, {}};
        if (outcome && !outcome->path.isEmpty())
            co_return CoverPhotos{true, {outcome->path}};
    }
    auto picking = pickFromLibrary();
    QStringList paths = co_await std::move(picking);
    co_return CoverPhotos{false, paths};
}

QCoro::Task<QStringList> PlatformCaptureService::pickFromLibrary()
{
    // The local pointer keeps this service alive while the coroutine is suspended.
    const std::shared_ptr<FileService> files = _files();
    if (!files)
        co_return QStringList();
    auto picking = files->pickImages();
    co_return co_await std::move(picking);
}

} // namespace quorvale
