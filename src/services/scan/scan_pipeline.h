#pragma once

#include "domain/stored_image.h"
#include "services/images/image_quality.h"
#include "services/scan/scan_evidence.h"
#include "services/vision/vision_service.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvale {

class ImageStore;

// One photo of a sleeve after processing: stored, read and described.
struct ProcessedPhoto {
    QString path{};    // the stored image's file in the image store
    bool cropped = false;
    ImageQuality quality{};
    QList<OcrLine> ocrLines{};
    QStringList barcodes{}; // valid codes of the photo as handed in, normalised, distinct
    StoredImage image{};
    qint64 dhash = 0;
    std::optional<QList<float>> featureVector{}; // front photos only
    std::optional<int> featureRevision{};

    bool operator==(const ProcessedPhoto &) const = default;
};

// Turns one photo of a sleeve into what identification needs: a straightened copy in the image
// store, its barcodes, its text lines and, for a front, its feature print. Every vision step is
// optional and a step the vision service fails only leaves its part empty; only storing the photo
// can fail the whole.
class ScanPipeline {
public:
    ScanPipeline(std::shared_ptr<VisionService> vision, std::shared_ptr<ImageStore> images, QString tempDir);

    // Fails when the photo cannot be read or stored.
    QCoro::Task<ProcessedPhoto> processPhoto(QString path, bool cropped, ImageKind kind) const;

    // The evidence of a whole scan: title lines from the front alone, numbers, codes and label from
    // both photos; the live barcode before any read from the photos, the back's before the front's.
    static ScanEvidence evidenceFrom(const std::optional<ProcessedPhoto> &front = std::nullopt,
                                     const std::optional<ProcessedPhoto> &back = std::nullopt,
                                     const std::optional<QString> &liveBarcode = std::nullopt,
                                     std::optional<MediaType> preferredMedia = std::nullopt);

    const QString &tempDir() const { return _tempDir; }

private:
    std::shared_ptr<VisionService> _vision;
    std::shared_ptr<ImageStore> _images;
    QString _tempDir;
};

} // namespace quorvale
