#include "quor_vision/host/vision_analyses.h"

#include "quor_vision/host/barcode_reader.h"
#include "quor_vision/host/feature_print.h"
#include "quor_vision/host/perspective_crop.h"
#include "quor_vision/host/quad_finder.h"
#include "quor_vision/host/vision_image.h"
#include "quor_vision/host/vision_plugin_error.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace quorvale::host {
namespace {

constexpr double kDefaultQuality = 0.9;

QVariantList cornerList(const std::array<QPointF, 4> &corners)
{
    QVariantList list;
    for (const QPointF &p : corners)
        list << p.x() << p.y();
    return list;
}

} // namespace

VisionAnalyses::VisionAnalyses(std::unique_ptr<RectangleFinder> finder)
    : _finder(finder ? std::move(finder) : std::make_unique<QuadFinder>())
{
}

VisionAnalyses::~VisionAnalyses() = default;

QVariant VisionAnalyses::recognizeText(const VisionArguments &arguments)
{
    const cv::Mat image = loadImage(arguments.path());
    const QStringList languages = arguments.texts(QStringLiteral("languages")).value_or(QStringList());
    QVariantList lines;
    for (const TextLine &line : _text.recognize(image, languages)) {
        lines.append(QVariantMap{{QStringLiteral("x"), line.box.x()},
                                 {QStringLiteral("y"), line.box.y()},
                                 {QStringLiteral("w"), line.box.width()},
                                 {QStringLiteral("h"), line.box.height()},
                                 {QStringLiteral("text"), line.text},
                                 {QStringLiteral("confidence"), line.confidence}});
    }
    return lines;
}

QVariant VisionAnalyses::detectBarcodes(const VisionArguments &arguments)
{
    const cv::Mat image = loadImage(arguments.path());
    QVariantList codes;
    for (const ReadBarcode &code : readBarcodes(image)) {
        codes.append(QVariantMap{{QStringLiteral("payload"), code.payload},
                                 {QStringLiteral("symbology"), code.symbology},
                                 {QStringLiteral("confidence"), 1.0}});
    }
    return codes;
}

QVariant VisionAnalyses::detectRectangle(const VisionArguments &arguments)
{
    const cv::Mat image = loadImage(arguments.path());
    const std::optional<RectangleObservation> found =
        findRectangle(image, arguments.numbers(QStringLiteral("region")), *_finder);
    if (!found)
        return QVariant();
    return QVariantMap{{QStringLiteral("corners"), cornerList(found->corners)},
                       {QStringLiteral("confidence"), double(found->confidence)}};
}

QVariant VisionAnalyses::cropPerspective(const VisionArguments &arguments)
{
    const cv::Mat image = loadImage(arguments.path());
    const std::optional<QString> outPath = arguments.text(QStringLiteral("outPath"));
    if (!outPath)
        throw VisionPluginError(QStringLiteral("bad_args"), QStringLiteral("Missing 'outPath'"));
    const double quality = arguments.number(QStringLiteral("quality")).value_or(kDefaultQuality);

    std::optional<std::array<QPointF, 4>> quad;
    const std::optional<QList<double>> corners = arguments.numbers(QStringLiteral("corners"));
    if (corners && corners->size() == 8) {
        quad = {QPointF(corners->at(0), corners->at(1)), QPointF(corners->at(2), corners->at(3)),
                QPointF(corners->at(4), corners->at(5)), QPointF(corners->at(6), corners->at(7))};
    } else if (const auto found = findRectangle(image, arguments.numbers(QStringLiteral("region")), *_finder)) {
        quad = found->corners;
    }
    const cv::Mat result = quad ? straighten(image, *quad) : image;
    writeJpegFile(*outPath, result, std::isfinite(quality) ? quality : kDefaultQuality);
    return QVariantMap{{QStringLiteral("path"), *outPath},
                       {QStringLiteral("width"), result.cols},
                       {QStringLiteral("height"), result.rows},
                       {QStringLiteral("corrected"), quad.has_value()}};
}

QVariant VisionAnalyses::featurePrint(const VisionArguments &arguments)
{
    return QVariantMap{{QStringLiteral("vector"), QVariant::fromValue(featurePrintOfFile(arguments.path()))},
                       {QStringLiteral("revision"), kFeaturePrintRevision}};
}

} // namespace quorvale::host
