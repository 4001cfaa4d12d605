#pragma once

#include "services/sync/sync_storage.h"

#include <QList>

#include <utility>

namespace quorvale {

class DatabaseConnection;

// The change numbers that this device's change files already cover, as disjoint ranges, and the
// next batch of the change log that none covers.
class ChangeRanges {
public:
    // Adds the numbers first to last (inclusive).
    void add(qint64 first, qint64 last);

    // The next change-log rows above `after` that no range covers, in ascending order: at most
    // `limit`, consecutive in the log and ending before the next covered range. Empty when every
    // row above `after` is covered. Runs on the database thread.
    QList<SyncStorage::ChangeLogText> nextBatch(DatabaseConnection &connection, qint64 after, qint64 limit) const;

private:
    // The range holding seq, or the first one after it; end when neither.
    QList<std::pair<qint64, qint64>>::const_iterator rangeFrom(qint64 seq) const;

    QList<std::pair<qint64, qint64>> _ranges; // sorted, disjoint, not adjacent
};

} // namespace quorvale
