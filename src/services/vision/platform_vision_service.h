#pragma once

#include "services/vision/vision_service.h"

namespace quorvale {

// The vision service over the host's vision plugin. Stateless; one instance serves the application.
class PlatformVisionService final : public VisionService {
public:
    QCoro::Task<VisionCapabilities> capabilities() override;
    QCoro::Task<QList<OcrLine>> recognizeText(QString path) override;
    QCoro::Task<QStringList> detectBarcodes(QString path) override;
    QCoro::Task<CropResult> cropCover(QString path, QString outPath,
                                      std::optional<QList<double>> corners = std::nullopt) override;
    QCoro::Task<std::optional<QList<double>>> detectCover(QString path, QList<double> region) override;
    QCoro::Task<std::optional<FeaturePrintPair>> featurePrint(QString path) override;
};

} // namespace quorvale
