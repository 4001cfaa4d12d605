#pragma once

#include "services/scan/scan_pipeline.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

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
