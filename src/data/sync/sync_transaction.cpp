#include "data/sync/sync_transaction.h"

#include "core/format_exception.h"
#include "data/db/app_database.h"
#include "data/sync/remote_merge.h"
#include "data/sync/synchronised_columns.h"
#include "data/sync/sync_writer.h"

#include <QMutexLocker>

namespace quorvale {

namespace {


const QString kAppendEntry =
    QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) VALUES (?, ?, ?, ?, ?)");
const QString kSetClock = QStringLiteral(
    "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) VALUES (?, ?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (entity, row_id, field) DO UPDATE SET hlc = excluded.hlc, device = excluded.device, "
    "seq = excluded.seq, seen = excluded.seen");
const QString kRowClocks = QStringLiteral("SELECT * FROM field_clocks WHERE entity = ? AND row_id = ?");

const QSet<QString> &changeLogTable()
{
    static const QSet<QString> tables{QStringLiteral("change_log")};
    return tables;
}

const QSet<QString> &fieldClocksTable()
{
    static const QSet<QString> tables{QStringLiteral("field_clocks")};
    return tables;
}

const TableInfo &knownTable(const QString &table)
{
    const TableInfo *info = AppDatabase::tableInfo(table);
    if (!info)
        throw std::invalid_argument(("Unknown table " + table).toStdString());
    return *info;
}

bool isPositiveInteger(const QVariant &value)
{
    return isSqlInteger(value) && value.toLongLong() > 0;
}

void setClock(DatabaseConnection &connection, const FieldClockRow &clock)
{
    connection.execute(kSetClock,
                       {clock.entity, clock.rowId, clock.field, clock.hlc, clock.device, clock.seq, clock.seen},
                       fieldClocksTable());
}

} // namespace

void RemoteApplyCounts::add(RemoteOutcome outcome)
{
    switch (outcome) {
    case RemoteOutcome::Applied:
        ++applied;
        break;
    case RemoteOutcome::IgnoredTable:
        ++ignoredTables;
        break;
    case RemoteOutcome::BadStamp:
        ++badStamps;
        break;
    }
}

SyncTransaction::SyncTransaction(SyncWriter &writer, DatabaseConnection &connection)
    : _writer(writer), _connection(connection)
{
}

const QString &SyncTransaction::deviceId() const
{
    return _writer._deviceId;
}

SyncTransaction::Level::Level(SyncTransaction &transaction) : _transaction(transaction)
{
    ++_transaction._writer._depth;
}

SyncTransaction::Level::~Level()
{
    if (--_transaction._writer._depth == 0)
        _transaction._writer._dirty.clear();
}

void SyncTransaction::Level::complete()
{
    if (_transaction._writer._depth == 1)
        _transaction.flushIndex();
}

bool SyncTransaction::writeFields(const QString &table, const QString &id, const ColumnValues &values)
{
    return run([&](SyncTransaction &) {
        const TableInfo &info = knownTable(table);
        const qint64 now = _writer._wallClock();
        const std::optional<SqlRow> current = currentRow(table, id);

        ColumnValues changed;
        QVariant createdAt;
        for (const auto &[key, raw] : values) {
            if (key == synced::id || !info.column(key))
                continue;
            const QVariant value = toSqlValue(raw);
            if (key == synced::createdAt) {
                createdAt = value;
                continue;
            }
            if (key == synced::updatedAt || (current && sqlValueEquals(current->value(key), value)))
                continue;
            changed.append({key, value});
        }
        if (changed.isEmpty() && current)
            return false;

        changed.append({synced::updatedAt, now});
        if (!current) {
            changed.append({synced::createdAt, isPositiveInteger(createdAt) ? createdAt.toLongLong() : now});
            bool hasDeleted = false;
            for (const auto &entry : std::as_const(changed))
                hasDeleted = hasDeleted || entry.first == synced::deleted;
            if (!hasDeleted)
                changed.append({synced::deleted, qint64(0)});
        }
        writeRow(table, id, changed, !current);

        const QString stamp = _writer._clock->now().pack();
        QString seen;
        {
            QMutexLocker lock(&_writer._seenLock);
            seen = _writer._seenText;
        }
        _connection.execute(kAppendEntry, {table, id, fromJsonString(encodeFields(changed).dump()), stamp, seen},
                            changeLogTable());
        const qint64 seq = _connection.lastInsertRowId();
        for (const auto &entry : std::as_const(changed))
            setClock(_connection, FieldClockRow{table, id, entry.first, stamp, _writer._deviceId, seq, seen});
        markDirty(table, id);
        return true;
    });
}

bool SyncTransaction::softDelete(const QString &table, const QString &id)
{
    return writeFields(table, id, {{synced::deleted, qint64(1)}});
}

RemoteOutcome SyncTransaction::applyRemote(const RemoteChange &change)
{
    const TableInfo *table = AppDatabase::tableInfo(change.entity);
    if (!table || !table->isSynchronised())
        return RemoteOutcome::IgnoredTable;

    // Every stamp involved is read before anything changes, so a malformed one skips just this change.
    std::optional<Hlc> remote;
    QHash<QString, StoredFieldClock> clocks;
    try {
        remote = Hlc::parse(change.hlc);
        for (const SqlRow &row : _connection.select(kRowClocks, {change.entity, change.row})) {
            FieldClockRow clock = FieldClocksTable::map(row);
            const Hlc stamp = Hlc::parse(clock.hlc);
            const QString field = clock.field;
            clocks.insert(field, StoredFieldClock{std::move(clock), stamp});
        }
    } catch (const FormatException &) {
        return RemoteOutcome::BadStamp;
    }
    _writer._clock->receive(*remote);

    const std::optional<SqlRow> current = currentRow(change.entity, change.row);
    const RemoteMerge merge =
        mergeRemoteChange(change, *remote, *table, current, clocks, _writer._deviceId, _writer._wallClock());
    for (const FieldClockRow &clock : merge.clocks)
        setClock(_connection, clock);
    if (!merge.values.isEmpty()) {
        writeRow(change.entity, change.row, merge.values, merge.insert);
        markDirty(change.entity, change.row);
    }
    for (const SyncConflictsCompanion &conflict : merge.conflicts)
        _connection.insert(conflict);
    return RemoteOutcome::Applied;
}

void SyncTransaction::markDirty(const QString &table, const QString &id)
{
    _writer._dirty[table].insert(id);
}

std::optional<SqlRow> SyncTransaction::currentRow(const QString &table, const QString &id)
{
    return _connection.selectOne(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(quoteIdentifier(table)), {id});
}

void SyncTransaction::writeRow(const QString &table, const QString &id, const ColumnValues &values, bool insert)
{
    QStringList columns;
    QVariantList args;
    columns.reserve(values.size() + 1);
    args.reserve(values.size() + 1);
    if (insert) {
        columns.append(quoteIdentifier(synced::id));
        args.append(id);
    }
    for (const auto &[name, value] : values) {
        columns.append(insert ? quoteIdentifier(name) : quoteIdentifier(name) + QLatin1String(" = ?"));
        args.append(value);
    }
    QString sql;
    if (insert) {
        const QString marks = QStringLiteral("?, ").repeated(columns.size() - 1) + QLatin1Char('?');
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(table), columns.join(QLatin1String(", ")), marks);
    } else {
        args.append(id);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(quoteIdentifier(table), columns.join(QLatin1String(", ")));
    }
    _connection.execute(sql, args, {table});
}

void SyncTransaction::flushIndex()
{
    QHash<QString, QSet<QString>> &dirty = _writer._dirty;
    if (dirty.isEmpty())
        return;
    const EditionIndexing &indexing = _writer._indexing;
    QSet<QString> editions;
    for (auto table = dirty.cbegin(); table != dirty.cend(); ++table) {
        for (const QString &id : table.value())
            editions.unite(indexing.affectedEditions(_connection, table.key(), id));
    }
    dirty.clear();
    if (!editions.isEmpty())
        indexing.reindex(_connection, QStringList(editions.begin(), editions.end()));
}

} // namespace quorvale
