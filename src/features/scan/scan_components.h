#pragma once

#include "data/repositories/ownership_lookups.h"
#include "domain/enumerations.h"
#include "services/scan/scan_evidence.h"
#include "services/scan/scan_pipeline.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvale {

// How sure a hit is, as one colour for its bar and text: green from 0.85, amber from 0.5, grey below.
QColor scoreColor(double score);
// The score as a whole percentage, halves rounded away from zero; out-of-range scores are clamped.
int confidencePercent(double score);
// The credit line a catalogue's terms ask for in the current language; none for hand-made entries.
QString sourceAttribution(MetadataSource source);
// What a candidate tile draws, all texts already in the current language:
// "id", "key", "sourceName", "source" (its label), "title", "artist", "facts", "media", "format",
// "thumbnail", "score", "percent", "scoreColor", "confidence", "reasons", "discogsId" (digits or ""),
// "listenQuery" (what the listen sheet looks for), and "owned" (see ownershipBadgeData) when an ownership is given.
QVariantMap candidateTileData(const IdentifiedCandidate &candidate, const std::optional<Ownership> &ownership = {});
// What an ownership badge draws: "exact", "text", "color".
QVariantMap ownershipBadgeData(const Ownership &ownership);

// What a photo preview draws: "url" (the stored file), "cropped", "issues" (the quality problems
// texts in their order).
QVariantMap photoPreviewData(const ProcessedPhoto &photo);

// Decides which reads of the live scanner close the scanner page: the first valid GTIN while the
// page is on top. Once it accepted a code or was closed, it takes nothing more.
class BarcodeScanGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)

public:
    using QObject::QObject;

    bool done() const { return _done; }
    // The normalised code when this read closes the page, else "".
    Q_INVOKABLE QString accept(const QString &raw, bool shown, bool topmost);
    Q_INVOKABLE void close();

signals:
    void doneChanged();

private:
    bool _done = false;
};

// The scan components' helpers for QML: `ScanTexts.sourceAttribution("musicBrainz")`.
class ScanTextsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScanTexts)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString sourceAttribution(const QString &sourceName) const;
};

} // namespace quorvale
