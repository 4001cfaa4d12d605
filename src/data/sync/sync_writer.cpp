/*
 * Sets up the writer and wraps single writes and batches of received changes as runs, whose
 * results come back through coroutine tasks. What this device has received is held twice, as a map
 * for readers and as ready-made text for log entries, and the two are replaced together under one
 * lock. The device id shares that lock.
 */
#include "data/sync/sync_writer.h"

#include "core/failure_log.h"
#include "core/format_exception.h"
#include "core/log_categories.h"

#include <QDateTime>
#include <QMutexLocker>

namespace quorvale {

// The seen map starts empty with a text to match, so a write made before loadSeen would record
// nothing as received from other devices.
SyncWriter::SyncWriter(std::shared_ptr<HlcClock> clock, std::shared_ptr<AppDatabase> db, QString deviceId,
                       WallClock wallClock)
    : _clock(std::move(clock)), _db(std::move(db)), _deviceId(std::move(deviceId)),
      _gate(std::make_unique<SyncGate>()),
      _wallClock(wallClock ? std::move(wallClock) : WallClock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      _searchIndexer(_db), _indexing(EditionIndexing::searchIndex()), _seenText(seenJsonText({})),
      _recordedStamp(_clock->last())
{
}

SyncWriter::~SyncWriter() = default;

SeenMap SyncWriter::seen() const
{
    QMutexLocker lock(&_seenLock);
    return _seen;
}

QString SyncWriter::deviceId() const
{
    QMutexLocker lock(&_seenLock);
    return _deviceId;
}

QCoro::Task<void> SyncWriter::loadSeen()
{
    return _db->run([this](DatabaseConnection &connection) { loadSeenIn(connection); });
}

void SyncWriter::loadSeenIn(DatabaseConnection &connection)
{
    SeenMap seen;
    for (const SyncCursorRow &cursor : connection.selectRows<SyncCursorsTable>())
        seen.insert(cursor.device, cursor.lastSeq);
    const QString text = seenJsonText(seen);
    // The query and the text are finished before the lock is taken, so readers wait only for the
    // two assignments, and a failing query leaves the old pair in place.
    QMutexLocker lock(&_seenLock);
    _seen = std::move(seen);
    _seenText = text;
}

void SyncWriter::adoptDevice(DatabaseConnection &connection, const QString &deviceId)
{
    const QVariant highest = connection.selectValue(QStringLiteral("SELECT MAX(hlc) FROM field_clocks"));
    {
        // This scope must close before loadSeenIn below, which locks the same non-recursive mutex
        // and would wait forever.
        QMutexLocker lock(&_seenLock);
        _deviceId = deviceId;
    }
    _clock->adoptNode(deviceId);
    try {
        _clock->restore(highest.toString());
    } catch (const FormatException &error) {
        // A damaged stamp of the restored history cannot make the clock run backwards; the clock
        // already follows everything this device issued before.
        logCaught(lcSync, QStringLiteral("Reading the highest stamp of the restored history"), error);
    }
    loadSeenIn(connection);
}

QCoro::Task<bool> SyncWriter::writeFields(QString table, QString id, ColumnValues values)
{
    return run([table = std::move(table), id = std::move(id), values = std::move(values)](SyncTransaction &t) {
        return t.writeFields(table, id, values);
    });
}

QCoro::Task<bool> SyncWriter::softDelete(QString table, QString id)
{
    return run([table = std::move(table), id = std::move(id)](SyncTransaction &t) { return t.softDelete(table, id); });
}

QCoro::Task<RemoteApplyCounts> SyncWriter::applyRemote(QList<RemoteChange> changes)
{
    return run([changes = std::move(changes)](SyncTransaction &t) {
        RemoteApplyCounts counts;
        // Both sides fill one counts object: the returned outcome goes in through add, the
        // left-out fields through the pointer.
        for (const RemoteChange &change : changes)
            counts.add(t.applyRemote(change, &counts));
        return counts;
    });
}

void SyncWriter::setEditionIndexing(EditionIndexing indexing)
{
    _indexing = std::move(indexing);
}

} // namespace quorvale
