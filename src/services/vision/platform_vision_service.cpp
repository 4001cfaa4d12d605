/*
 * Adapts the host's vision plugin to the application's own types. Each method passes its arguments
 * on, awaits the answer and copies the needed parts into the result, so callers don't handle
 * plugin types. No state is kept between calls, and an exception from the plugin passes through to
 * the awaiting caller.
 */
#include "services/vision/platform_vision_service.h"

#include "quor_vision/lib/quor_vision.h"

namespace quorvale {

// Each facade call is made on its own line before it is awaited: this compiler can destroy the
// argument copies of a call written inside a co_await expression twice.

QCoro::Task<VisionCapabilities> PlatformVisionService::capabilities()
{
    auto task = QuorVision::capabilities();
    const QuorVisionCapabilities host = co_await std::move(task);
    // The flags are matched by position, so this order must follow the fields of
    // VisionCapabilities.
    co_return VisionCapabilities{host.ocr, host.barcode, host.rectangle, host.featurePrint};
}

QCoro::Task<QList<OcrLine>> PlatformVisionService::recognizeText(QString path)
{
    auto task = QuorVision::recognizeText(std::move(path));
    const QList<RecognizedTextLine> recognized = co_await std::move(task);
    QList<OcrLine> lines;
    lines.reserve(recognized.size());
    for (const RecognizedTextLine &line : recognized)
        lines.append({line.text, line.confidence, line.height, line.y});
    co_return lines;
}

QCoro::Task<QStringList> PlatformVisionService::detectBarcodes(QString path)
{
    auto task = QuorVision::detectBarcodes(std::move(path));
    const QList<DetectedBarcode> codes = co_await std::move(task);
    QStringList payloads;
    // Only the payload is kept, one entry per detected code, repeats included.
    for (const DetectedBarcode &code : codes)
        payloads.append(code.payload);
    co_return payloads;
}

QCoro::Task<CropResult> PlatformVisionService::cropCover(QString path, QString outPath,
                                                         std::optional<QList<double>> corners)
{
    auto task = QuorVision::cropPerspective(std::move(path), std::move(outPath), std::move(corners));
    const PerspectiveResult result = co_await std::move(task);
    co_return CropResult{result.path, result.corrected};
}

QCoro::Task<std::optional<QList<double>>> PlatformVisionService::detectCover(QString path, QList<double> region)
{
    auto task = QuorVision::detectRectangle(std::move(path), std::move(region));
    const std::optional<DetectedQuad> quad = co_await std::move(task);
    // No rectangle found is an ordinary outcome, passed on as an empty optional.
    if (!quad)
        co_return std::nullopt;
    co_return quad->corners;
}

QCoro::Task<std::optional<FeaturePrintPair>> PlatformVisionService::featurePrint(QString path)
{
    auto task = QuorVision::featurePrint(std::move(path));
    const FeaturePrint print = co_await std::move(task);
    // The revision travels with the vector because callers need it to tell whether two prints may
    // be compared.
    co_return FeaturePrintPair{print.vector, print.revision};
}

} // namespace quorvale
