#pragma once

#include "core/hlc.h"
#include "data/db/sql_row.h"
#include "data/db/tables.h"
#include "data/sync/remote_change.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// A stored field clock with its stamp already read.
struct StoredFieldClock {
    FieldClockRow row;
    Hlc stamp;
};

// What applying one received change to one row comes to, worked out before anything is written.
struct RemoteMerge {
    bool insert = false;  // the row does not exist here yet
    ColumnValues values;  // the columns to write, in the change's order (fillers after them)
    QStringList wonColumns;                    // the columns whose clocks the change takes
    QList<SyncConflictsCompanion> conflicts;   // in the order found
};

// The value a NOT NULL column without a default gets in a row created by a partial change.
QVariant columnFiller(ColumnType type);

// Merges the change into the row column by column: the later stamp wins; when the two writes were
// concurrent (neither author had seen the other's) and their values differ, the loss is recorded
// as a conflict; a deletion racing edits is recorded on "deleted". `clocks` are the row's field
// clocks before the change, keyed by column.
RemoteMerge mergeRemoteChange(const RemoteChange &change, const Hlc &remote, const TableInfo &table,
                              const std::optional<SqlRow> &current,
                              const QHash<QString, StoredFieldClock> &clocks, const QString &localDevice,
                              qint64 now);

} // namespace quorvale
