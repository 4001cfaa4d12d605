/*
 * Builds the one-line text of a run's counters, closing the bracket only after the optional
 * held-back count.
 */
#include "services/sync/sync_report.h"

namespace quorvale {

QString SyncReport::toString() const
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of %1 to
    // %6.
    QString text = QStringLiteral("SyncReport(pushed: %1, pulled: %2, conflicts: %3, blobs ↑%4 ↓%5, missing %6")
                       .arg(pushed)
                       .arg(pulled)
                       .arg(conflicts)
                       .arg(blobsUploaded)
                       .arg(blobsDownloaded)
                       .arg(blobsMissing);
    if (devicesHeldBack > 0)
        text += QStringLiteral(", held back %1").arg(devicesHeldBack);
    return text + QLatin1Char(')');
}

} // namespace quorvale
