#pragma once

#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/db/search_indexer.h"
#include "data/sync/edition_indexing.h"
#include "data/sync/remote_change.h"
#include "data/sync/sql_value.h"
#include "data/sync/sync_gate.h"
#include "data/sync/sync_sql.h"
#include "data/sync/sync_transaction.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

namespace quorvale {

// The only path by which the application writes the 13 synchronised tables. A write changes only
// the columns whose values differ from the stored row, and records itself as one change-log entry
// (the changed columns, a new clock stamp, what this device had received from the others) with one
// field clock per changed column, so other devices can merge it column by column. Rows are never
// deleted: softDelete sets their deleted flag. Changes received from other devices are merged in
// through applyRemote.
//
// Everything happens in runs: run(body) executes body(SyncTransaction &) on the database thread as
// one transaction; the body does synchronous work only and holds the connection until it returns.
// Runs inside a body (SyncTransaction::run) are savepoints of the outermost one, and the full-text
// documents of every edition touched by the outermost run are rebuilt just before it commits.
//
// The clock, the run depth and the rows written are touched only on the database thread.
class SyncWriter {
public:
    using WallClock = std::function<qint64()>;

    // wallClock (milliseconds since the epoch; the system clock when empty) stamps updated_at,
    // created_at and the detection time of conflicts. The owner calls loadSeen once afterwards.
    SyncWriter(std::shared_ptr<HlcClock> clock, std::shared_ptr<AppDatabase> db, QString deviceId,
               WallClock wallClock = {});
    ~SyncWriter();
    SyncWriter(const SyncWriter &) = delete;
    SyncWriter &operator=(const SyncWriter &) = delete;

    // The id of this device: the node of its stamps.
    QString deviceId() const;
    AppDatabase &database() const { return *_db; }
    // Keeps sync runs and restores apart (interface thread).
    SyncGate &gate() const { return *_gate; }
    // The full-text index the writer keeps current; for searching and for rebuilding it.
    SearchIndexer &searchIndexer() { return _searchIndexer; }
    // Device id -> highest change number of that device applied here, as last loaded.
    SeenMap seen() const;
    // Replaces the seen map with the rows of sync_cursors (device -> last_seq).
    QCoro::Task<void> loadSeen();
    // The same on the database thread, inside a job of the caller.
    void loadSeenIn(DatabaseConnection &connection);

    // Database thread, outside any run: from now on the writer records changes as the device
    // `deviceId` (a restore gives this device a new identity). Its clock takes the new node and
    // moves past every field clock stored, and the seen map is read again, before any later write.
    void adoptDevice(DatabaseConnection &connection, const QString &deviceId);

    // Runs body(SyncTransaction &) as one transaction on the database thread and returns its
    // result; an exception leaving the body rolls back everything it wrote (rows, change-log
    // entries, field clocks, conflicts, index documents) and reaches the caller.
    template<typename F>
    auto run(F body) -> QCoro::Task<std::invoke_result_t<F &, SyncTransaction &>>
    {
        return _db->run([this, body = std::move(body)](DatabaseConnection &connection) mutable {
            SyncTransaction transaction(*this, connection);
            return transaction.run(body);
        });
    }

    // Single writes, each a run of its own; see SyncTransaction for what they do.
    QCoro::Task<bool> writeFields(QString table, QString id, ColumnValues values);
    QCoro::Task<bool> softDelete(QString table, QString id);
    template<typename Companion>
    QCoro::Task<bool> upsert(Companion companion)
    {
        return run([companion = std::move(companion)](SyncTransaction &t) { return t.upsert(companion); });
    }

    // Applies received changes, in the order given (the sync engine sorts them by stamp), as one run.
    // Each change is applied or skipped on its own (see RemoteApplyCounts): nothing received rolls
    // the others back.
    QCoro::Task<RemoteApplyCounts> applyRemote(QList<RemoteChange> changes);

    // How touched rows reach the full-text index.
    void setEditionIndexing(EditionIndexing indexing);

private:
    friend class SyncTransaction;

    std::shared_ptr<HlcClock> _clock;
    std::shared_ptr<AppDatabase> _db;
    // Written on the database thread only (adoptDevice), under _seenLock, so readers elsewhere
    // take a copy under the lock.
    QString _deviceId;
    std::unique_ptr<SyncGate> _gate;
    WallClock _wallClock;
    SearchIndexer _searchIndexer;
    EditionIndexing _indexing;

    mutable QMutex _seenLock;
    SeenMap _seen;
    QString _seenText;

    // Database thread only.
    int _depth = 0;
    QHash<QString, QSet<QString>> _dirty;
    // The highest stamp last stored beside the field clocks (StampHighWater).
    Hlc _recordedStamp;
    SyncSqlCache _sql;
};

} // namespace quorvale
