#pragma once

#include "domain/enumerations.h"
#include "services/sync/sync_report.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvale {

enum class SyncPhase { disabled, idle, syncing, error };

template <>
struct EnumInfo<SyncPhase> {
    static constexpr std::string_view typeName = "SyncPhase";
    static constexpr std::array<std::string_view, 4> names = {"disabled", "idle", "syncing", "error"};
};

// What a status change may give besides the phase. Last success, report and pending stay unless
// given; the error stays unless given or cleared; step and next attempt are always replaced.
struct SyncStatusChange {
    std::optional<QString> step = {};
    std::optional<QDateTime> lastSuccess = {};
    std::optional<QString> lastError = {};
    std::optional<SyncReport> lastReport = {};
    std::optional<qint64> pending = {};
    std::optional<QDateTime> nextAttempt = {};
    bool clearError = false;
};

// What the sync controller publishes; one immutable value per change.
struct SyncStatus {
    SyncPhase phase = SyncPhase::disabled;
    std::optional<QString> step;
    std::optional<QDateTime> lastSuccess;
    std::optional<QString> lastError;
    std::optional<SyncReport> lastReport;
    qint64 pending = 0;
    std::optional<QDateTime> nextAttempt;

    SyncStatus copyWith(SyncPhase next, SyncStatusChange change = {}) const;

    // The two starting states: no storage, and a storage before its first run; pending 0.
    static SyncStatus disabled() { return SyncStatus().copyWith(SyncPhase::disabled); }
    static SyncStatus idle() { return SyncStatus().copyWith(SyncPhase::idle); }

    bool operator==(const SyncStatus &) const = default;
};

} // namespace quorvale
