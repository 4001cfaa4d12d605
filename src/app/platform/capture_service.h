#pragma once

#include "domain/enumerations.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class FileService;

// Photos the cover camera took, or files picked in its place.
struct CoverPhotos {
    bool cropped = false;
    QStringList paths;
};

// Pictures of a record for the screens that add images.
class CaptureService {
public:
    virtual ~CaptureService() = default;

    // The cover camera when there is one, else the file dialog.
    virtual QCoro::Task<CoverPhotos> takeCoverPhotos(MediaType media, std::optional<QString> title) = 0;
    // Several image files from the file dialog; none when cancelled.
    virtual QCoro::Task<QStringList> pickFromLibrary() = 0;
};

// How the cover camera page ended: closed without result, or with the cover's path (empty when
// the user asked to pick a file instead).
struct CoverCameraOutcome {
    bool hasResult = false;
    QString path;
};

class PlatformCaptureService : public CaptureService {
public:
    // Shows the cover camera page; none when there is no window to show it in.
    using CoverCamera = std::function<QCoro::Task<std::optional<CoverCameraOutcome>>(MediaType, std::optional<QString>)>;

    // The file service is asked for when needed, so a replaced one is used from then on. Without a
    // cover camera page, taking photos picks files.
    explicit PlatformCaptureService(std::function<std::shared_ptr<FileService>()> files, CoverCamera camera = {});

    QCoro::Task<CoverPhotos> takeCoverPhotos(MediaType media, std::optional<QString> title) override;
    QCoro::Task<QStringList> pickFromLibrary() override;

private:
    std::function<std::shared_ptr<FileService>()> _files;
    CoverCamera _camera;
};

} // namespace quorvale
