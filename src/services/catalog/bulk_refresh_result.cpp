/*
 * Gives each reason for the end of a bulk run its localised text and tells which reasons let the
 * run continue later.
 */
#include "services/catalog/bulk_refresh_result.h"

#include "l10n/l10n_lookup.h"

namespace quorvale {

QString stopLabel(BulkRefreshStop stop)
{
    const AppLocalizations &l10n = currentL10n();
    switch (stop) {
    case BulkRefreshStop::finished:
        return l10n.refreshServiceStopFinished();
    case BulkRefreshStop::cancelled:
        return l10n.refreshServiceStopCancelled();
    case BulkRefreshStop::paused:
        return l10n.refreshServiceStopPaused();
    case BulkRefreshStop::offline:
        return l10n.refreshServiceStopOffline();
    case BulkRefreshStop::rateLimited:
        return l10n.refreshServiceStopRateLimited();
    // Leaves the switch for the shared return below, so the function returns a text on every path
    // without a default label.
    case BulkRefreshStop::unauthorized:
        break;
    }
    return l10n.refreshServiceStopUnauthorized();
}

bool resumesAfter(BulkRefreshStop stop)
{
    return stop == BulkRefreshStop::paused || stop == BulkRefreshStop::offline || stop == BulkRefreshStop::rateLimited;
}

} // namespace quorvale
