#include "data/sync/sync_writer.h"

#include <QDateTime>
#include <QMutexLocker>

namespace quorvale {

SyncWriter::SyncWriter(std::shared_ptr<HlcClock> clock, std::shared_ptr<AppDatabase> db, QString deviceId,
                       WallClock wallClock)
    : _clock(std::move(clock)), _db(std::move(db)), _deviceId(std::move(deviceId)),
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

QCoro::Task<void> SyncWriter::loadSeen()
{
    return _db->run([this](DatabaseConnection &connection) {
        SeenMap seen;
        for (const SyncCursorRow &cursor : connection.selectRows<SyncCursorsTable>())
            seen.insert(cursor.device, cursor.lastSeq);
        const QString text = seenJsonText(seen);
        QMutexLocker lock(&_seenLock);
        _seen = std::move(seen);
        _seenText = text;
    });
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
