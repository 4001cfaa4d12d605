#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace quorvale {

struct VisionCapabilities {
    bool ocr = false;
    bool barcode = false;
    bool rectangle = false;
    bool featurePrint = false;

    bool operator==(const VisionCapabilities &) const = default;
};

// One recognised line: height and y (its top edge) are fractions of the image height, origin at
// the top.
struct OcrLine {
    QString text;
    double confidence = 0;
    double height = 0;
    double y = 0;

    bool operator==(const OcrLine &) const = default;
};

struct CropResult {
    QString path;
    bool corrected = false; // a perspective correction was applied

    bool operator==(const CropResult &) const = default;
};

// A feature print and the revision of the algorithm that computed it; prints of different
// revisions are not comparable.
using FeaturePrintPair = std::pair<QList<float>, int>;

// Image analysis for the whole application. Every operation reads an image file.
class VisionService {
public:
    virtual ~VisionService() = default;

    virtual QCoro::Task<VisionCapabilities> capabilities() = 0;
    virtual QCoro::Task<QList<OcrLine>> recognizeText(QString path) = 0;
    // The payloads of the barcodes found, in the order the host reports them.
    virtual QCoro::Task<QStringList> detectBarcodes(QString path) = 0;
    // Straightens the image into a JPEG at outPath: to the eight corners (x, y of top left, top right,
    // bottom right, bottom left as fractions, origin top left) or, without them, to the cover
    // rectangle found in the whole image.
    virtual QCoro::Task<CropResult> cropCover(QString path, QString outPath,
                                              std::optional<QList<double>> corners = std::nullopt) = 0;
    // The eight corners of the cover found near the region (left, top, width, height as fractions).
    virtual QCoro::Task<std::optional<QList<double>>> detectCover(QString path, QList<double> region) = 0;
    virtual QCoro::Task<std::optional<FeaturePrintPair>> featurePrint(QString path) = 0;
};

} // namespace quorvale
