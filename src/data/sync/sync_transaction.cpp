/*
 * Applies local and remote writes to synchronised rows and keeps the change log, the field clocks
 * and the search index in step with them. A local write compares the given values with the stored
 * row, writes what differs, appends a change entry and sets the clocks from that entry's number. A
 * remote change is checked, merged against the stored clocks and written with its sender's stamp,
 * device and number, without a new entry in the change log. Written rows are gathered in the
 * writer's dirty map, and completing the outermost Level reindexes them and stores the highest
 * stamp.
 */
#include "data/sync/sync_transaction.h"

#include "data/db/app_database.h"
#include "data/db/string_list_converter.h"
#include "data/sync/received_value.h"
#include "data/sync/remote_merge.h"
#include "data/sync/stamp_high_water.h"
#include "data/sync/sync_sql.h"
#include "data/sync/synchronised_columns.h"
#include "data/sync/sync_writer.h"

#include <QHash>
#include <QMutexLocker>
#include <QSet>

namespace quorvale {

namespace {

const TableInfo &knownTable(const QString &table)
{
    // An unknown table is an error for local writes, raised before anything is read or written;
    // applyRemote looks the table up itself and reports IgnoredTable instead.
    const TableInfo *info = AppDatabase::tableInfo(table);
    if (!info)
        throw std::invalid_argument(("Unknown table " + table).toStdString());
    return *info;
}

bool isPositiveInteger(const QVariant &value)
{
    return isSqlInteger(value) && value.toLongLong() > 0;
}

// Whether a value comes back from JSON as the same SQL value: NULL, integers, reals and texts;
// bytes would come back as their encoded object.
bool travelsAsJson(const QVariant &value)
{
    return value.isNull() || isSqlInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::QString;
}

// One field clock per column, all of the same write. One single-row statement per column: SQLite
// runs it without the statement journal a multi-row upsert needs.
void setClocks(DatabaseConnection &connection, const QString &table, const QString &id, const QStringList &columns,
               const QString &stamp, const QString &device, qint64 seq, const QString &seen)
{
    // The third argument is an empty slot filled with each column in turn; the others are the same
    // for the whole write.
    QVariantList args{table, id, QVariant(), stamp, device, seq, seen};
    for (const QString &column : columns) {
        args[2] = column;
        connection.execute(SyncSql::setClock(), args, FieldClocksTable::info());
    }
}

// The field clocks of a row's first write: one statement for all of its many columns outweighs the
// statement journal it needs.
void setClocksOfNewRow(DatabaseConnection &connection, const QString &table, const QString &id,
                       const QStringList &columns, const QString &stamp, const QString &device, qint64 seq,
                       const QString &seen)
{
    connection.execute(SyncSql::setClocksOfColumns(),
                       {table, id, stamp, device, seq, seen, StringListConverter::toSql(columns)}, FieldClocksTable::info());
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
    case RemoteOutcome::BadIdentity:
        ++badIdentities;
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
    // The depth lives in the writer, not in this object, so nested levels opened through other
    // transaction objects of the same writer count together.
    ++_transaction._writer._depth;
}

SyncTransaction::Level::~Level()
{
    // After a completed outermost level the map is already empty. If that level ends without
    // complete, this drops its rows, so the next one does not reindex for them.
    if (--_transaction._writer._depth == 0)
        _transaction._writer._dirty.clear();
}

void SyncTransaction::Level::complete()
{
    // Only the outermost level does the closing work: at depth 2 this does nothing, and the rows
    // stay marked for the outer call. It must run before the destructor, which lowers the depth
    // and clears the marks.
    if (_transaction._writer._depth == 1) {
        _transaction.flushIndex();
        _transaction.recordHighWater();
    }
}

bool SyncTransaction::writeFields(const QString &table, const QString &id, const ColumnValues &values)
{
    // No savepoint of its own: the row is written first, and it is the only statement a caller's
    // values can make fail, so a failing write leaves nothing behind; the statements after it fail
    // only when the database itself does.
    const TableInfo &info = knownTable(table);
    const qint64 now = _writer._wallClock();

    ColumnValues given;
    QStringList compared;
    QVariant createdAt;
    for (const auto &[key, raw] : values) {
        // The id, updated_at and names the table does not have are dropped without an error.
        if (key == synced::id || key == synced::updatedAt || !info.column(key))
            continue;
        // A given creation time is set aside and used for a new row only; for an existing row it
        // is ignored and does not count as a change.
        if (key == synced::createdAt) {
            createdAt = toSqlValue(raw);
            continue;
        }
        // Both lists grow together, so index i means the same column in given, in compared and in
        // the row read below.
        given.append({key, toSqlValue(raw)});
        compared.append(key);
    }
    const std::optional<SqlRow> current = currentRow(table, id, compared);

    // The row was read with the given columns in their order.
    ColumnValues changed;
    changed.reserve(given.size() + 3);
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!current || !sqlValueEquals(current->at(int(i)), given.at(i).second))
            changed.append(given.at(i));
    }
    // Writing the stored values again ends here, with no stamp, entry or clock spent. A missing
    // row goes on even with no usable value, and is created from the columns added below.
    if (changed.isEmpty() && current)
        return false;

    // Added after the comparison, so a new update time alone never causes a write. Like the other
    // added columns, it goes into the entry and gets a clock.
    changed.append({synced::updatedAt, now});
    if (!current) {
        // A creation time that is zero, negative or not an integer gives way to the current time.
        changed.append({synced::createdAt, isPositiveInteger(createdAt) ? createdAt.toLongLong() : now});
        if (!compared.contains(synced::deleted))
            changed.append({synced::deleted, qint64(0)});
    }
    writeRow(info, id, changed, !current);

    // The stamp is taken after the row is written, so a write the row refuses uses none up.
    const QString stamp = _writer._clock->now().pack();
    const QString seen = seenText();
    _connection.execute(SyncSql::appendEntry(), {table, id, fromJsonString(encodeFields(changed).dump()), stamp, seen},
                        ChangeLogTable::info());
    // Must be read before the clocks are set, since their inserts change the connection's last
    // rowid.
    const qint64 seq = _connection.lastInsertRowId();
    QStringList columns;
    columns.reserve(changed.size());
    for (const auto &entry : std::as_const(changed))
        columns.append(entry.first);
    if (current) {
        setClocks(_connection, table, id, columns, stamp, _writer._deviceId, seq, seen);
    } else {
        setClocksOfNewRow(_connection, table, id, columns, stamp, _writer._deviceId, seq, seen);
    }
    markDirty(table, id, columns);
    return true;
}

// Returns how many rows were written. Rows that already hold their value are not counted, and
// missing rows are created through writeFields.
int SyncTransaction::writeColumn(const QString &table, const QString &column, const QList<std::pair<QString, QVariant>> &rows)
{
    const TableInfo &info = knownTable(table);
    QStringList ids;
    ids.reserve(rows.size());
    // The three excluded columns have rules of their own in writeFields, and an unknown column
    // must not reach the SQL text, so all of these take the general way.
    bool carried = info.column(column) && column != synced::id && column != synced::createdAt && column != synced::updatedAt;
    for (const auto &[id, value] : rows) {
        ids.append(id);
        carried = carried && travelsAsJson(toSqlValue(value));
    }
    // A row named twice, and values the set-based statements cannot carry, go the general way.
    if (!carried || QSet<QString>(ids.cbegin(), ids.cend()).size() != ids.size()) {
        int written = 0;
        for (const auto &[id, value] : rows)
            written += writeFields(table, id, {{column, value}}) ? 1 : 0;
        return written;
    }

    QHash<QString, QVariant> stored;
    // Ids absent from the result have no row yet, which is how the loop below finds the missing
    // ones.
    for (const SqlRow &row : _connection.select(SyncSql::selectColumnOfRows(table, column), {StringListConverter::toSql(ids)}))
        stored.insert(row.at(0).toString(), row.at(1));
    const qint64 now = _writer._wallClock();
    const QStringList columns{column, synced::updatedAt};
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    QList<std::pair<QString, QVariant>> missing;
    for (const auto &[id, raw] : rows) {
        const QVariant value = toSqlValue(raw);
        const auto found = stored.constFind(id);
        if (found == stored.cend()) {
            missing.append({id, raw});
            continue;
        }
        if (sqlValueEquals(*found, value))
            continue;
        // The fields are dumped to text here and then stored as a string inside the array, so
        // appendEntries takes them out as finished JSON text.
        const std::string fields = encodeFields({{column, value}, {synced::updatedAt, now}}).dump();
        // The positions are fixed by the two statements that read this array: id, value, fields,
        // stamp. The stamp is issued only for rows that differ, in array order.
        entries.push_back({toJsonString(id), encodeSqlValue(value), fields, toJsonString(_writer._clock->now().pack())});
        markDirty(table, id, columns);
    }
    int written = int(entries.size());
    if (written > 0) {
        const QString array = fromJsonString(entries.dump());
        _connection.execute(SyncSql::updateColumnOfRows(table, column), {now, array}, info);
        _connection.execute(SyncSql::appendEntries(), {table, seenText(), array}, ChangeLogTable::info());
        // One statement numbers its rows one after another.
        const qint64 last = _connection.lastInsertRowId();
        // With 3 entries and a last number of 12, the range is 12 - 3 + 1 = 10 to 12, exactly the
        // entries just appended.
        _connection.execute(SyncSql::setClocksOfEntries(),
                            {_writer._deviceId, StringListConverter::toSql(columns), last - written + 1, last},
                            FieldClocksTable::info());
    }
    // New rows after the others, so stamps keep following the change numbers.
    for (const auto &[id, value] : missing)
        written += writeFields(table, id, {{column, value}}) ? 1 : 0;
    return written;
}

bool SyncTransaction::softDelete(const QString &table, const QString &id)
{
    // On a missing row this creates one already marked deleted, and on a row already deleted it
    // returns false and records nothing.
    return writeFields(table, id, {{synced::deleted, qint64(1)}});
}

// All checks that can refuse the whole change come before the first write. Applied means the
// change was taken through the merge, not that any of its fields won. The counts may be null.
RemoteOutcome SyncTransaction::applyRemote(const RemoteChange &change, RemoteApplyCounts *counts)
{
    const TableInfo *table = AppDatabase::tableInfo(change.entity);
    if (!table || !table->isSynchronised())
        return RemoteOutcome::IgnoredTable;
    if (change.seq <= 0 || change.row.isEmpty() || change.device.isEmpty())
        return RemoteOutcome::BadIdentity;

    // Every stamp involved is read before anything changes, so a malformed one skips just this change.
    const std::optional<Hlc> remote = Hlc::tryParse(change.hlc);
    if (!remote)
        return RemoteOutcome::BadStamp;
    QHash<QString, StoredFieldClock> clocks;
    bool badClock = false;
    // Read in place: a merge reads every clock of its row, and most rows have a dozen.
    _connection.scan(SyncSql::rowClocks(), {change.entity, change.row}, [&](const SqlCursor &stored) {
        // The scan goes on to the remaining rows after a bad stamp, so the callback has to skip
        // them itself.
        if (badClock)
            return;
        // A clock stored without a seen text is treated as one with an empty seen map.
        FieldClockRow clock{change.entity, change.row, stored.text(0), stored.text(1), stored.text(2), stored.integer(3),
                            stored.isNull(4) ? seenJsonText({}) : stored.text(4)};
        std::optional<Hlc> stamp = Hlc::tryParse(clock.hlc);
        if (!stamp) {
            badClock = true;
            return;
        }
        // Copied first, because clock is moved from in the same call that needs the name as key.
        const QString field = clock.field;
        clocks.insert(field, StoredFieldClock{std::move(clock), std::move(*stamp)});
    });
    if (badClock)
        return RemoteOutcome::BadStamp;
    // The clock takes in the remote stamp even if the merge then writes nothing. Coming after the
    // checks, it is not reached by a change that is refused.
    _writer._clock->receive(*remote);

    // Only values the row can hold take part; a field that cannot is dropped, not the change.
    RemoteChange fitting = change;
    fitting.fields.clear();
    int skipped = 0;
    for (const auto &[name, value] : change.fields) {
        // The id is treated like an unknown column: it counts as skipped, and the row is named by
        // change.row alone.
        const ColumnInfo *column = name == synced::id ? nullptr : table->column(name);
        std::optional<QVariant> fitted = column ? fitReceivedValue(*column, value) : std::nullopt;
        if (fitted)
            fitting.fields.append({name, std::move(*fitted)});
        else
            ++skipped;
    }
    // A change whose fields were all skipped still goes through the merge and is reported as
    // Applied.
    if (counts)
        counts->skippedFields += skipped;

    // The deleted column is always read, in first place and only once, whether or not the change
    // carries it: fields title and deleted give deleted, title.
    QStringList compared{synced::deleted};
    for (const auto &entry : std::as_const(fitting.fields)) {
        if (entry.first != synced::deleted)
            compared.append(entry.first);
    }
    const std::optional<SqlRow> current = currentRow(change.entity, change.row, compared);
    const RemoteMerge merge =
        mergeRemoteChange(fitting, *remote, *table, current, clocks, _writer._deviceId, _writer._wallClock());
    // Stored in the fixed-width form whatever form it came in, so text order stays stamp order.
    const auto setWonClocks = merge.insert && merge.wonColumns.size() > 1 ? &setClocksOfNewRow : &setClocks;
    // The clocks carry the sender's device and number, not this device's. When no column won,
    // setClocks loops over nothing and runs no statement.
    setWonClocks(_connection, change.entity, change.row, merge.wonColumns, remote->pack(), change.device, change.seq,
                 seenJsonText(change.seen));
    if (!merge.values.isEmpty()) {
        writeRow(*table, change.row, merge.values, merge.insert);
        QStringList columns;
        for (const auto &entry : merge.values)
            columns.append(entry.first);
        markDirty(change.entity, change.row, columns);
    }
    // Conflicts are stored whether or not the merge changed any value of the row.
    for (const SyncConflictsCompanion &conflict : merge.conflicts)
        _connection.insert(conflict);
    return RemoteOutcome::Applied;
}

void SyncTransaction::markDirty(const QString &table, const QString &id, const QStringList &columns)
{
    // Without a changesDocuments callback every written row is marked; with one, only writes to
    // columns it reports as affecting documents are.
    const EditionIndexing &indexing = _writer._indexing;
    if (indexing.changesDocuments && !indexing.changesDocuments(table, columns))
        return;
    _writer._dirty[table].insert(id);
}

std::optional<SqlRow> SyncTransaction::currentRow(const QString &table, const QString &id, const QStringList &columns)
{
    return _connection.selectOne(_writer._sql.selectRow(table, columns), {id});
}

QString SyncTransaction::seenText() const
{
    // The text is copied while the lock is held, so the caller works on its own copy.
    QMutexLocker lock(&_writer._seenLock);
    return _writer._seenText;
}

void SyncTransaction::writeRow(const TableInfo &table, const QString &id, const ColumnValues &values, bool insert)
{
    // The id comes first for an insert and last for an update, where it belongs to the WHERE. The
    // values keep the order of the list the statement text is made from, so each meets its own
    // placeholder.
    QVariantList args;
    args.reserve(values.size() + 1);
    if (insert)
        args.append(id);
    for (const auto &entry : values)
        args.append(entry.second);
    if (!insert)
        args.append(id);
    const QString sql = insert ? _writer._sql.insertRow(table.name(), values) : _writer._sql.updateRow(table.name(), values);
    _connection.execute(sql, args, table);
}

void SyncTransaction::recordHighWater()
{
    const Hlc &last = _writer._clock->last();
    // A level that did not move the clock past the recorded stamp writes no setting.
    if (!(_writer._recordedStamp < last))
        return;
    StampHighWater::store(_connection, last);
    _writer._recordedStamp = last;
}

void SyncTransaction::flushIndex()
{
    QHash<QString, QSet<QString>> &dirty = _writer._dirty;
    if (dirty.isEmpty())
        return;
    const EditionIndexing &indexing = _writer._indexing;
    // A set, so an edition reached from several rows or tables is reindexed once. This runs after
    // all writes of the outermost level, so the lookups see the rows in their final state.
    QSet<QString> editions;
    // One lookup per table for all of its written rows.
    for (auto table = dirty.cbegin(); table != dirty.cend(); ++table)
        editions.unite(indexing.affectedEditions(_connection, table.key(), table.value()));
    dirty.clear();
    if (!editions.isEmpty())
        indexing.reindex(_connection, QStringList(editions.begin(), editions.end()));
}

} // namespace quorvale
