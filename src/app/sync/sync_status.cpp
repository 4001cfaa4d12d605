/*
 * Derives the next status from the current one, which stays as it is.
 */
#include "app/sync/sync_status.h"

namespace quorvale {

SyncStatus SyncStatus::copyWith(SyncPhase next, SyncStatusChange change) const
{
    SyncStatus s;
    s.phase = next;
    s.step = std::move(change.step);
    s.lastSuccess = change.lastSuccess ? change.lastSuccess : lastSuccess;
    // A given error wins over clearError; with neither, the old error stays.
    s.lastError = change.lastError ? change.lastError : change.clearError ? std::nullopt : lastError;
    s.lastReport = change.lastReport ? change.lastReport : lastReport;
    s.pending = change.pending.value_or(pending);
    s.nextAttempt = std::move(change.nextAttempt);
    return s;
}

} // namespace quorvale
