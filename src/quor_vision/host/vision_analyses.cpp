#include "quor_vision/host/vision_analyses.h"

#include "quor_vision/host/barcode_reader.h"
#include "quor_vision/host/blurred_ean_reader.h"
#include "quor_vision/host/feature_print.h"
#include "quor_vision/host/perspective_crop.h"
#include "quor_vision/host/quad_finder.h"
#include "quor_vision/host/vision_image.h"
#include "quor_vision/host/vision_plugin_error.h"

#include <QVariantList>
#include <QVariantMap>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <future>

namespace quorvale::host {
namespace {

constexpr double kDefaultQuality = 0.9;
// Longer side of the copy a large photo is searched in: the rectangle finder reduces far below it
// anyway, a guide region of a third of the picture still has more pixels than the finder uses, and
// the bars of a product code filling a tenth of the width are still several pixels wide.
constexpr int kSearchSide = 1800;

// The size to decode a picture at for a search in it, when smaller than its own.
std::optional<QSize> searchSize(const QString &path)
{
    return reducedDecodeSize(path, kSearchSide);
}

// The picture decoded only as large as a search in it needs.
cv::Mat loadForSearch(const QString &path)
{
    const std::optional<QSize> reduced = searchSize(path);
    return reduced ? loadImageScaled(path, *reduced) : loadImage(path);
}

QVariantList cornerList(const std::array<QPointF, 4> &corners)
{
    QVariantList list;
    for (const QPointF &p : corners)
        list << p.x() << p.y();
    return list;
}

// How a photo is read row by row: through a narrow and a wide unsharp mask for bars
// of about two pixels blurred by one or one and a half, and a strong narrow one for the most
// blurred.
constexpr BarSharpening kBarSharpenings[] = {{1.0, 3.0}, {1.5, 6.0}, {1.0, 8.0}};

} // namespace

VisionAnalyses::VisionAnalyses(std::unique_ptr<RectangleFinder> finder, RecognitionPath path)
    : _finder(finder ? std::move(finder) : std::make_unique<QuadFinder>()), _path(path)
{
}

VisionAnalyses::~VisionAnalyses() = default;

QVariant VisionAnalyses::recognizeText(const VisionArguments &arguments)
{
    const cv::Mat image = loadImage(arguments.path());
    const QStringList languages = arguments.texts(QStringLiteral("languages")).value_or(QStringList());
    std::vector<TextLine> read;
    if (_path == RecognitionPath::asPhotographed) {
        read = _text.recognizeAsPhotographed(image, languages);
    } else {
        // Product code labels are covered before reading: their bars read as lines of noise, or as
        // the tail of a catalogue number beside them.
        cv::Mat grey;
        cv::cvtColor(image, grey, cv::COLOR_RGB2GRAY);
        std::vector<std::vector<cv::Point2f>> labels;
        for (const ReadBarcode &code : readBarcodes(image))
            if (std::vector<cv::Point2f> region = labelRegion(grey, code); !region.empty())
                labels.push_back(std::move(region));
        read = _text.recognize(image, languages, labels);
    }
    QVariantList lines;
    for (const TextLine &line : read) {
        lines.append(QVariantMap{{QStringLiteral("x"), line.box.x()},
                                 {QStringLiteral("y"), line.box.y()},
                                 {QStringLiteral("w"), line.box.width()},
                                 {QStringLiteral("h"), line.box.height()},
                                 {QStringLiteral("text"), line.text},
                                 {QStringLiteral("confidence"), line.confidence}});
    }
    return lines;
}

std::vector<ReadBarcode> VisionAnalyses::readCodesAsPhotographed(const QString &path)
{
    std::vector<ReadBarcode> found;
    // A large photo is read at a reduced size first; only when no code is found there is the whole
    // picture read as well, so fine print the reduction blurs is still found.
    if (const std::optional<QSize> reduced = searchSize(path))
        found = readBarcodes(loadImageScaled(path, *reduced));
    if (found.empty())
        found = readBarcodes(loadImage(path));
    return found;
}

std::vector<ReadBarcode> VisionAnalyses::readAgreedCodes(const QString &path)
{
    // Reads side by side, each erring in its own way: the whole picture and a reduced copy (fine
    // bars are read only in the one, blurred ones better in the other), each with a local and a
    // global threshold; and the whole picture sharpened in three ways and read row by row,
    // which brings back the bars of a small label in a slightly blurred photo.
    const cv::Mat whole = loadImage(path);
    const double reduction = std::min(1.0, double(kSearchSide) / std::max(whole.cols, whole.rows));
    cv::Mat reduced = whole;
    if (reduction < 1.0)
        cv::resize(whole, reduced, cv::Size(), reduction, reduction, cv::INTER_AREA);
    cv::Mat grey;
    cv::cvtColor(whole, grey, cv::COLOR_RGB2GRAY);
    const auto read = [](const cv::Mat &picture, BarThreshold threshold, double scale) {
        std::vector<ReadBarcode> codes = readBarcodes(picture, threshold);
        for (ReadBarcode &code : codes)
            for (cv::Point2f &p : code.outline)
                p *= float(1.0 / scale);
        return codes;
    };
    const auto readSharpened = [&grey](BarSharpening sharpening) {
        return readBarcodesInBands(sharpenedBars(grey, sharpening));
    };
    std::vector<std::future<std::vector<ReadBarcode>>> reading;
    reading.push_back(std::async(std::launch::async, read, reduced, BarThreshold::local, reduction));
    reading.push_back(std::async(std::launch::async, read, whole, BarThreshold::local, 1.0));
    reading.push_back(std::async(std::launch::async, read, reduced, BarThreshold::global, reduction));
    reading.push_back(std::async(std::launch::async, read, whole, BarThreshold::global, 1.0));
    for (const BarSharpening sharpening : kBarSharpenings)
        reading.push_back(std::async(std::launch::async, readSharpened, sharpening));
    std::vector<std::vector<ReadBarcode>> reads;
    for (auto &one : reading)
        reads.push_back(one.get());

    // A code only one read found stands when the digits printed under its bars agree.
    const auto confirmed = [&](const ReadBarcode &code) {
        const cv::Rect digits = digitsBelow(grey, code);
        return !digits.empty() && printedDigitsAgree(code.payload, _text.readDigits(grey(digits)));
    };
    std::vector<ReadBarcode> agreed = agreedCodes(reads, confirmed);
    if (!agreed.empty())
        return agreed;
    // A label whose narrowest bars the blur has left too faint for any threshold is read from its
    // grey levels, only now: most photos never need it, and those that do have the processors free.
    for (std::vector<ReadBarcode> &half : readBlurredEan13(grey))
        reads.push_back(std::move(half));
    return agreedCodes(reads, confirmed);
}

QVariant VisionAnalyses::detectBarcodes(const VisionArguments &arguments)
{
    const QString path = arguments.path();
    const std::vector<ReadBarcode> found =
        _path == RecognitionPath::asPhotographed ? readCodesAsPhotographed(path) : readAgreedCodes(path);
    QVariantList codes;
    for (const ReadBarcode &code : found) {
        codes.append(QVariantMap{{QStringLiteral("payload"), code.payload},
                                 {QStringLiteral("symbology"), code.symbology},
                                 {QStringLiteral("confidence"), 1.0}});
    }
    return codes;
}

QVariant VisionAnalyses::detectRectangle(const VisionArguments &arguments)
{
    const cv::Mat image = loadForSearch(arguments.path());
    const std::optional<RectangleObservation> found =
        findRectangle(image, arguments.numbers(QStringLiteral("region")), *_finder);
    if (!found)
        return QVariant();
    return QVariantMap{{QStringLiteral("corners"), cornerList(found->corners)},
                       {QStringLiteral("confidence"), double(found->confidence)}};
}

QVariant VisionAnalyses::cropPerspective(const VisionArguments &arguments)
{
    const QString path = arguments.path();
    const std::optional<QString> outPath = arguments.text(QStringLiteral("outPath"));
    if (!outPath) {
        loadForSearch(path); // an unreadable picture is reported first
        throw VisionPluginError(QStringLiteral("bad_args"), QStringLiteral("Missing 'outPath'"));
    }
    const double quality = arguments.number(QStringLiteral("quality")).value_or(kDefaultQuality);

    // Decoding a large photo whole costs far more than the search and the warp together, above all
    // in fresh memory for its pixels: the cover is searched in a reduced copy and then only the
    // part its corners enclose is decoded at full size. The corners are normalised, so they hold
    // for both.
    cv::Mat searched; // the picture as searched, when that is the whole of it at full size
    std::optional<std::array<QPointF, 4>> quad;
    const std::optional<QList<double>> corners = arguments.numbers(QStringLiteral("corners"));
    if (corners && corners->size() == 8) {
        quad = {QPointF(corners->at(0), corners->at(1)), QPointF(corners->at(2), corners->at(3)),
                QPointF(corners->at(4), corners->at(5)), QPointF(corners->at(6), corners->at(7))};
    } else {
        const std::optional<QSize> reduced = searchSize(path);
        searched = reduced ? loadImageScaled(path, *reduced) : loadImage(path);
        if (const auto found = findRectangle(searched, arguments.numbers(QStringLiteral("region")), *_finder))
            quad = found->corners;
        if (reduced)
            searched = cv::Mat();
    }
    cv::Mat result;
    if (!quad) {
        result = searched.empty() ? loadImage(path) : searched;
    } else if (!searched.empty()) {
        result = straighten(searched, *quad);
    } else if (const std::optional<QSize> size = uprightImageSize(path)) {
        const cv::Size whole(size->width(), size->height());
        const cv::Rect area = sourceArea(whole, *quad) & cv::Rect(cv::Point(0, 0), whole);
        result = straighten(loadImageArea(path, QRect(area.x, area.y, area.width, area.height)), area.tl(), whole, *quad);
    } else {
        result = straighten(loadImage(path), *quad);
    }
    writeJpegFile(*outPath, result, std::isfinite(quality) ? quality : kDefaultQuality);
    return QVariantMap{{QStringLiteral("path"), *outPath},
                       {QStringLiteral("width"), result.cols},
                       {QStringLiteral("height"), result.rows},
                       {QStringLiteral("corrected"), quad.has_value()}};
}

QVariant VisionAnalyses::featurePrint(const VisionArguments &arguments)
{
    const GlarePolicy glare = _path == RecognitionPath::asPhotographed ? GlarePolicy::described : GlarePolicy::leftOut;
    return QVariantMap{{QStringLiteral("vector"), QVariant::fromValue(featurePrintOfFile(arguments.path(), glare))},
                       {QStringLiteral("revision"), kFeaturePrintRevision}};
}

} // namespace quorvale::host
