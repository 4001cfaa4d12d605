#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvale {

// One stop of the guided tour: the anchors it can point at, in order of preference, and the
// message keys of its title and body (the body may depend on the anchor found).
struct TourStep {
    QString id;
    QStringList anchors;
    QString titleKey;
    QString textKey;
    QString textKeyForScanAnchor;  // used instead when the anchor found is "scan"

    QString textKeyFor(const QString &anchor) const
    {
        return anchor == QLatin1String("scan") && !textKeyForScanAnchor.isEmpty() ? textKeyForScanAnchor : textKey;
    }
};

const QList<TourStep> &tourSteps();

} // namespace quorvale
