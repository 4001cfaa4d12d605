/*
 * Holds the small helpers of the scan components: preview data for a photo, the gate for live
 * barcode reads, and the attribution text of a source.
 */
#include "features/scan/scan_components.h"

#include "core/normalize.h"
#include "domain/enumerations.h"
#include "features/candidates/candidate_tile.h"

#include <QUrl>

namespace quorvale {

QVariantMap photoPreviewData(const ProcessedPhoto &photo)
{
    QStringList issues;
    for (const QualityIssue issue : photo.quality.issues())
        issues.append(message(issue));
    return {{QStringLiteral("url"), photo.path.isEmpty() ? QUrl() : QUrl::fromLocalFile(photo.path)},
            {QStringLiteral("cropped"), photo.cropped},
            {QStringLiteral("issues"), issues}};
}

QString BarcodeScanGate::accept(const QString &raw, bool shown, bool topmost)
{
    if (_done || !shown)
        return {};
    const std::optional<QString> code = normalizeBarcode(raw);
    // A read refused here leaves the gate open, so the same code can still be accepted once the
    // page is topmost.
    if (!code || !isValidGtin(*code) || !topmost)
        return {};
    // Set before the signal, so a handler that calls back in finds the gate already shut.
    _done = true;
    emit doneChanged();
    return *code;
}

void BarcodeScanGate::close()
{
    if (_done)
        return;
    _done = true;
    emit doneChanged();
}

QString ScanTextsQml::sourceAttribution(const QString &sourceName) const
{
    const std::optional<MetadataSource> source = enumByName<MetadataSource>(sourceName);
    // The qualified name reaches the free function, which this method's own name hides.
    return source ? quorvale::sourceAttribution(*source) : QString();
}

} // namespace quorvale
