#include "services/vision/platform_vision_service.h"

#include "quor_vision/lib/quor_vision.h"

namespace quorvale {

QCoro::Task<VisionCapabilities> PlatformVisionService::capabilities()
{
    const QuorVisionCapabilities host = co_await QuorVision::capabilities();
    co_return VisionCapabilities{host.ocr, host.barcode, host.rectangle, host.featurePrint};
}

QCoro::Task<QList<OcrLine>> PlatformVisionService::recognizeText(QString path)
{
    const QList<RecognizedTextLine> recognized = co_await QuorVision::recognizeText(std::move(path));
    QList<OcrLine> lines;
    lines.reserve(recognized.size());
    for (const RecognizedTextLine &line : recognized)
        lines.append({line.text, line.confidence, line.height, line.y});
    co_return lines;
}

QCoro::Task<QStringList> PlatformVisionService::detectBarcodes(QString path)
{
    const QList<DetectedBarcode> codes = co_await QuorVision::detectBarcodes(std::move(path));
    QStringList payloads;
    for (const DetectedBarcode &code : codes)
        payloads.append(code.payload);
    co_return payloads;
}

QCoro::Task<CropResult> PlatformVisionService::cropCover(QString path, QString outPath,
                                                         std::optional<QList<double>> corners)
{
    const PerspectiveResult result =
        co_await QuorVision::cropPerspective(std::move(path), std::move(outPath), std::move(corners));
    co_return CropResult{result.path, result.corrected};
}

QCoro::Task<std::optional<QList<double>>> PlatformVisionService::detectCover(QString path, QList<double> region)
{
    const std::optional<DetectedQuad> quad = co_await QuorVision::detectRectangle(std::move(path), std::move(region));
    if (!quad)
        co_return std::nullopt;
    co_return quad->corners;
}

QCoro::Task<std::optional<FeaturePrintPair>> PlatformVisionService::featurePrint(QString path)
{
    const FeaturePrint print = co_await QuorVision::featurePrint(std::move(path));
    co_return FeaturePrintPair{print.vector, print.revision};
}

} // namespace quorvale
