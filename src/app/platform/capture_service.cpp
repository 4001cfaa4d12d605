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
        auto shot = _camera(media, std::move(title));
        co_return co_await std::move(shot);
    }
    QStringList paths = co_await pickFromLibrary();
    co_return CoverPhotos{false, paths};
}

QCoro::Task<QStringList> PlatformCaptureService::pickFromLibrary()
{
    const std::shared_ptr<FileService> files = _files();
    if (!files)
        co_return QStringList();
    co_return co_await files->pickImages();
}

} // namespace quorvale
