/*
 * Processes a single sleeve photo and merges the processed photos into the evidence of one scan. A
 * photo is cropped into a temporary file, read for barcodes, stored, and then read for text and,
 * for a front, its feature print. These last two steps work on the stored file, so they describe
 * the picture that is kept. `evidenceFrom` needs no pipeline object and waits for nothing; it only
 * decides which photo supplies which part.
 */
#include "services/scan/scan_pipeline.h"

#include "core/ids.h"
#include "core/normalize.h"
#include "services/images/image_store.h"

#include <QDir>
#include <QFile>

#include <exception>

namespace quorvale {

ScanPipeline::ScanPipeline(std::shared_ptr<VisionService> vision, std::shared_ptr<ImageStore> images, QString tempDir)
    : _vision(std::move(vision)), _images(std::move(images)), _tempDir(std::move(tempDir))
{
}

// A vision step the service fails (a host error, a missing plugin) leaves its part empty; faults
// of the program itself (malformed answers, which are not exceptions) pass on.
QCoro::Task<ProcessedPhoto> ScanPipeline::processPhoto(QString path, bool cropped, ImageKind kind) const
{
    // Copied first: the pipeline may be replaced while this photo is processed.
    const std::shared_ptr<VisionService> vision = _vision;
    const std::shared_ptr<ImageStore> images = _images;
    const QString tempDir = _tempDir;

    auto asking = vision->capabilities();
    const VisionCapabilities caps = co_await std::move(asking);
    QDir().mkpath(tempDir);

    QString toStore = path;
    std::optional<QString> cropFile;
    // A photo handed in as cropped is stored as it is, so it is not straightened twice.
    if (!cropped && caps.rectangle) {
        const QString outPath = QDir(tempDir).filePath(QStringLiteral("crop_") + newId() + QStringLiteral(".jpg"));
        try {
            auto cropping = vision->cropCover(path, outPath);
            const CropResult crop = co_await std::move(cropping);
            toStore = crop.path;
            // The service's file is stored even when it reports no correction; the photo then
            // counts as not cropped.
            cropped = crop.corrected;
            cropFile = crop.path;
        } catch (const std::exception &) {
            // `toStore` changes only after a successful crop, so here the photo itself is still
            // the one to be stored.
            QFile::remove(outPath);
        }
    }

    ProcessedPhoto photo;
    if (caps.barcode) {
        try {
            // Read from the photo as handed in, so a crop cannot cut a code off.
            auto reading = vision->detectBarcodes(path);
            const QStringList payloads = co_await std::move(reading);
            for (const QString &payload : payloads) {
                const std::optional<QString> code = normalizeBarcode(payload);
                // Compared after normalising, so two payloads that come down to the same code are
                // kept once.
                if (code && isValidGtin(*code) && !photo.barcodes.contains(*code))
                    photo.barcodes.append(*code);
            }
        } catch (const std::exception &) {
            photo.barcodes.clear();
        }
    }

    auto storing = images->ingestFile(toStore, kind, ImageSource::photo);
    IngestResult stored;
    try {
        stored = co_await std::move(storing);
    } catch (...) {
        // This failure goes on to the caller, so the working copy has to be removed on this way
        // out too.
        if (cropFile)
            QFile::remove(*cropFile);
        throw;
    }
    // The crop lives on in the image store; the working copy is not needed any more.
    if (cropFile)
        QFile::remove(*cropFile);
    photo.path = images->blobPath(stored.image.hash);
    photo.cropped = cropped;
    photo.quality = stored.quality;
    photo.image = stored.image;
    photo.dhash = stored.image.dhash;

    if (caps.ocr) {
        try {
            auto recognizing = vision->recognizeText(photo.path);
            photo.ocrLines = co_await std::move(recognizing);
        } catch (const std::exception &) {
            photo.ocrLines.clear();
        }
    }
    if (kind == ImageKind::front && caps.featurePrint) {
        try {
            auto printing = vision->featurePrint(photo.path);
            const std::optional<FeaturePrintPair> print = co_await std::move(printing);
            if (print) {
                photo.featureVector = print->first;
                photo.featureRevision = print->second;
            }
        } catch (const std::exception &) {
            photo.featureVector.reset();
            photo.featureRevision.reset();
        }
    }
    co_return photo;
}

ScanEvidence ScanPipeline::evidenceFrom(const std::optional<ProcessedPhoto> &front, const std::optional<ProcessedPhoto> &back,
                                        const std::optional<QString> &liveBarcode, std::optional<MediaType> preferredMedia)
{
    ScanEvidence evidence;
    // Without a front there are no title lines, even when the back has text.
    evidence.ocr = analyzeOcr(front ? front->ocrLines : QList<OcrLine>(), back ? back->ocrLines : QList<OcrLine>());
    QStringList photoBarcodes;
    // The back goes first because the first code wins below: with A on the back and B on the
    // front, the evidence gets A.
    if (back)
        photoBarcodes += back->barcodes;
    if (front)
        photoBarcodes += front->barcodes;
    // A live code that cannot be normalised counts as absent, and the photos' codes get their
    // turn.
    const std::optional<QString> live = liveBarcode ? normalizeBarcode(*liveBarcode) : std::nullopt;
    if (live)
        evidence.barcode = live;
    else if (!photoBarcodes.isEmpty())
        evidence.barcode = photoBarcodes.first();
    if (front) {
        evidence.featureVector = front->featureVector;
        evidence.featureRevision = front->featureRevision;
        evidence.dhash = front->dhash;
        evidence.frontPath = front->path;
    }
    if (back)
        evidence.backPath = back->path;
    evidence.preferredMedia = preferredMedia;
    return evidence;
}

} // namespace quorvale
