/*
 * Runs SQL on one SQLite connection, with cached statements, nested transactions and change
 * notices. A call takes its statement from prepare, binds through a StatementRun and steps it to
 * the end; errors leave through fail as exceptions. Writes then pass their table names to raised,
 * which calls the notifier at once outside a transaction and otherwise keeps them in the innermost
 * entry of _pending. Its length is the nesting depth: commit folds an entry into its parent or, at
 * the outermost level, sends the notice, while rollback drops it. KeyCapture is told of commits
 * and rollbacks along the way.
 */
#include "data/db/database_connection.h"

#include "data/db/column_codec.h"
#include "data/db/key_capture.h"
#include "data/db/row_statements.h"
#include "data/db/string_list_converter.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <utility>

#include <sqlite3.h>

namespace quorvale {

namespace {

// Prepared statements are kept by SQL text; past this many the cache starts over, which bounds
// memory when callers build many different statement texts (IN lists of varying length).
constexpr int kStatementCacheLimit = 256;

// The type is that of the stored value, not the declared column type, so one column can give
// different variant types from row to row. NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt *statement, int i)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                          sqlite3_column_bytes(statement, i)));
    case SQLITE_BLOB: {
        const int size = sqlite3_column_bytes(statement, i);
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, i)), size));
    }
    default:
        return QVariant();
    }
}

} // namespace

// One use of a cached statement. It holds the UTF-8 bytes of the texts bound to the statement, so
// SQLite reads them in place instead of copying each one, and resets the statement when the use
// ends, whatever happens, before the bytes go.
class DatabaseConnection::StatementRun {
public:
    explicit StatementRun(sqlite3_stmt *statement) : statement(statement) {}
    // The body runs before _kept is destroyed, so the bindings are gone by the time the bytes they
    // point to are freed. Resetting also makes the cached statement ready for its next use after
    // an exception.
    ~StatementRun()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementRun(const StatementRun &) = delete;
    StatementRun &operator=(const StatementRun &) = delete;

    // Keeps the bytes until the statement is reset; their data stays where it is.
    const QByteArray &keep(QByteArray bytes)
    {
        // Growing the array moves the QByteArray handles but not their heap data, so pointers
        // already bound stay good.
        _kept.append(std::move(bytes));
        return _kept.last();
    }

    sqlite3_stmt *const statement;

private:
    QVarLengthArray<QByteArray, 8> _kept;
};

// The names are built once and shared by the rows of many runs. SQLite prepares a statement again
// by itself after a schema change, and a SELECT * may then have other columns; the re-prepare
// counter reveals this, so a count that moved from 0 to 1 rebuilds the list.
const std::shared_ptr<const SqlColumnNames> &DatabaseConnection::CachedStatement::columnNames()
{
    const int prepares = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!columns || prepares != prepareCount) {
        const int count = sqlite3_column_count(statement);
        QStringList names;
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
        columns = std::make_shared<const SqlColumnNames>(std::move(names));
        prepareCount = prepares;
    }
    return columns;
}

DatabaseConnection::DatabaseConnection(const QString &filePath)
{
    // NOMUTEX leaves out SQLite's own locking, so the connection must never be used by two threads
    // at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &_db, flags, nullptr) != SQLITE_OK) {
        const QString message = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
        // SQLite usually hands out a handle even when opening fails. It is closed here because the
        // destructor does not run for an object whose constructor throws.
        sqlite3_close(_db);
        _db = nullptr;
        throw DatabaseError(QStringLiteral("Cannot open the database %1: %2").arg(filePath, message));
    }
    sqlite3_extended_result_codes(_db, 1);
    // A lock held by another connection is waited for up to 5000 ms before the statement fails as
    // busy.
    sqlite3_busy_timeout(_db, 5000);
    // SQLite also rolls back on its own after some errors; derived state must not outlive that.
    sqlite3_rollback_hook(
        _db,
        [](void *self) {
            auto *connection = static_cast<DatabaseConnection *>(self);
            connection->_derivedStale = true;
            // The hook is installed before the capture exists, hence the check.
            if (connection->_capture)
                connection->_capture->rolledBack();
        },
        this);
    _capture = std::make_unique<KeyCapture>(_db);
}

// The order matters: the capture and the derived state go while the connection is still open, and
// the statements are finalized before sqlite3_close, which refuses to close a connection that
// still has some.
DatabaseConnection::~DatabaseConnection()
{
    _capture.reset();
    _derived.clear();
    for (const CachedStatement &cached : std::as_const(_statements))
        sqlite3_finalize(cached.statement);
    sqlite3_close(_db);
}

// Always throws, so callers need no return after it. The code and text are those of the
// connection's latest error, which is why it is called straight after the failing call, before the
// StatementRun resets the statement.
void DatabaseConnection::fail(const QString &what, const QString &sql)
{
    // SQLite undoes what a failing statement had changed.
    if (_capture)
        _capture->rolledBack();
    const int code = sqlite3_extended_errcode(_db);
    QString message = what + QLatin1String(": ") + QString::fromUtf8(sqlite3_errmsg(_db));
    if (!sql.isEmpty())
        message += QLatin1String(" (in: ") + sql + QLatin1Char(')');
    throw DatabaseError(message, code);
}

// Finds the statement by its exact text or compiles and caches it; a text that fails is not
// cached. The reference must not be kept across another prepare, since a full cache is finalized
// and emptied as a whole.
DatabaseConnection::CachedStatement &DatabaseConnection::prepare(const QString &sql)
{
    if (const auto found = _statements.find(sql); found != _statements.end())
        return found.value();
    if (_statements.size() >= kStatementCacheLimit) {
        for (const CachedStatement &cached : std::as_const(_statements))
            sqlite3_finalize(cached.statement);
        _statements.clear();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    const char *rest = nullptr;
    if (sqlite3_prepare_v3(_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &statement, &rest)
        != SQLITE_OK)
        fail(QStringLiteral("Cannot prepare a statement"), sql);
    // A text that is empty or holds only comments compiles without error but yields no statement.
    if (!statement)
        throw DatabaseError(QStringLiteral("Empty statement"));
    // SQLite compiles the first statement and points rest at what follows. "SELECT 1;" leaves
    // nothing and passes; "SELECT 1; SELECT 2" leaves the second query and is refused, as is a
    // comment after the semicolon. The statement is finalized here because the cache does not own
    // it yet.
    const QByteArray trailing = QByteArray(rest ? rest : "").trimmed();
    if (!trailing.isEmpty() && trailing != ";") {
        sqlite3_finalize(statement);
        throw DatabaseError(QStringLiteral("Only one statement may be run at a time (in: %1)").arg(sql));
    }
    CachedStatement cached;
    cached.statement = statement;
    return _statements.insert(sql, cached).value();
}

void DatabaseConnection::bindAll(StatementRun &run, const QVariantList &args, const QString &sql)
{
    sqlite3_stmt *const statement = run.statement;
    // SQLite would silently read a parameter without a value as NULL, so a count that differs is
    // an error.
    if (sqlite3_bind_parameter_count(statement) != args.size())
        throw DatabaseError(QStringLiteral("The statement takes %1 values, %2 were given (in: %3)")
                                .arg(sqlite3_bind_parameter_count(statement))
                                .arg(args.size())
                                .arg(sql));
    for (int i = 0; i < args.size(); ++i) {
        const QVariant &value = args.at(i);
        // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, index);
        } else if (isSqlInteger(value)) {
            rc = sqlite3_bind_int64(statement, index, value.toLongLong());
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(statement, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // The bytes are a local that ends with this case, so SQLite is told to copy them,
                // unlike the texts below.
                rc = sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime:
                // Stored as milliseconds since the epoch in UTC; the time zone of the value is not
                // kept.
                rc = sqlite3_bind_int64(statement, index, value.toDateTime().toMSecsSinceEpoch());
                break;
            default: {
                // Any other type is bound as its text form. The run keeps the bytes, which lets
                // SQLITE_STATIC point at them without a copy.
                const QByteArray &text = run.keep(value.toString().toUtf8());
                rc = sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_STATIC, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Cannot bind a value"), sql);
    }
}

// Reads the whole result into memory, so the rows stay usable after the statement is reset. No
// match gives an empty list, and an error part way through throws and discards the rows read so
// far.
SqlRows DatabaseConnection::select(const QString &sql, const QVariantList &args)
{
    CachedStatement &cached = prepare(sql);
    sqlite3_stmt *const statement = cached.statement;
    StatementRun run(statement);
    bindAll(run, args, sql);
    SqlRows rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        // Asked for after the first step, which is where SQLite re-prepares a statement.
        const std::shared_ptr<const SqlColumnNames> &columns = cached.columnNames();
        const int count = int(columns->names().size());
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(columnValue(statement, i));
        rows.append(SqlRow(columns, std::move(values)));
    }
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Query failed"), sql);
    return rows;
}

// Hands out each row in place instead of collecting it. The cursor reads the live statement, so it
// is good only during the call, and the callback must not run the same SQL text: it would get this
// very statement and rebind it. An exception from the callback ends the scan, and the StatementRun
// still resets the statement.
void DatabaseConnection::scan(const QString &sql, const QVariantList &args,
                              const std::function<void(const SqlCursor &)> &row)
{
    CachedStatement &cached = prepare(sql);
    sqlite3_stmt *const statement = cached.statement;
    StatementRun run(statement);
    bindAll(run, args, sql);
    const SqlCursor cursor(statement);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(cursor);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Query failed"), sql);
}

// Ask for the type before utf8() on the same column: reading a number as text converts it in
// place, and its type is undefined from then on.
bool SqlCursor::isNull(int column) const
{
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

bool SqlCursor::isText(int column) const
{
    return sqlite3_column_type(_statement, column) == SQLITE_TEXT;
}

QVariant SqlCursor::value(int column) const
{
    return columnValue(_statement, column);
}

QString SqlCursor::text(int column) const
{
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(_statement, column)),
                                 sqlite3_column_bytes(_statement, column));
    case SQLITE_NULL:
        return {};
    default:
        // Numbers go through QVariant rather than SQLite's own conversion, so the text matches
        // what select and toText give: a real 2.0 reads as "2", where SQLite would write "2.0".
        return column::toText(value(column));
    }
}

// Tells NULL from an empty text, which text() alone does not: it gives an empty string for both.
std::optional<QString> SqlCursor::optionalText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional<QString>(text(column));
}

// NULL and values that are no integer, such as the text "abc", both read as 0; use optionalInteger
// where that must be told apart from a stored 0.
qint64 SqlCursor::integer(int column) const
{
    return optionalInteger(column).value_or(0);
}

std::optional<qint64> SqlCursor::optionalInteger(int column) const
{
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(_statement, column);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        // A value its column cannot hold reads as none.
        return column::toInteger(value(column));
    }
}

// Gives the bytes without a QString conversion. The view points into SQLite's memory and ends with
// the next step or reset, so copy what must last longer.
QByteArrayView SqlCursor::utf8(int column) const
{
    if (isNull(column))
        return {};
    // The text is fetched before its length, because this call may convert the value and the
    // length must be that of the converted text.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(_statement, column));
}

// The query still runs to its end and only the first row is kept, so a LIMIT 1 in the SQL saves
// work on large results.
std::optional<SqlRow> DatabaseConnection::selectOne(const QString &sql, const QVariantList &args)
{
    const SqlRows rows = select(sql, args);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// The set is bound as one JSON array, so the SQL must take exactly one parameter and unpack it
// itself. Its text then stays the same for 3 values or 3000 and uses a single cache entry. The
// first column of each row is collected, without NULLs and duplicates; an empty set runs no query.
QSet<QString> DatabaseConnection::selectTexts(const QString &sql, const QSet<QString> &values)
{
    QSet<QString> found;
    if (values.isEmpty())
        return found;
    for (const SqlRow &row : select(sql, {StringListConverter::toSql(values.values())})) {
        if (!row.at(0).isNull())
            found.insert(row.at(0).toString());
    }
    return found;
}

// Keeps order and duplicates, unlike selectTexts; NULL becomes an empty text.
QStringList DatabaseConnection::selectColumn(const QString &sql, const QVariantList &args)
{
    QStringList texts;
    scan(sql, args, [&](const SqlCursor &row) { texts.append(row.text(0)); });
    return texts;
}

// An invalid variant means either no row or a NULL in its first column.
QVariant DatabaseConnection::selectValue(const QString &sql, const QVariantList &args)
{
    const std::optional<SqlRow> row = selectOne(sql, args);
    return row && row->size() > 0 ? row->at(0) : QVariant();
}

// The notice follows only a statement that succeeded, since a failure throws before raised is
// reached.
int DatabaseConnection::execute(const QString &sql, const QVariantList &args, const QSet<QString> &updates)
{
    const int changed = runStatement(sql, args);
    raised(updates);
    return changed;
}

int DatabaseConnection::execute(const QString &sql, const QVariantList &args, const TableInfo &updated)
{
    const int changed = runStatement(sql, args);
    raised(updated.name());
    return changed;
}

// Rows that a statement returns, as with a RETURNING clause, are stepped over and dropped. The
// inner block resets the statement before execute raises its notice, so a watcher never finds it
// still in use.
int DatabaseConnection::runStatement(const QString &sql, const QVariantList &args)
{
    {
        StatementRun run(prepare(sql).statement);
        bindAll(run, args, sql);
        int rc;
        while ((rc = sqlite3_step(run.statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Statement failed"), sql);
    }
    return sqlite3_changes(_db);
}

qint64 DatabaseConnection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(_db);
}

void DatabaseConnection::watchKeys(const QString &table, const QStringList &columns)
{
    _capture->watch(table, columns);
}

void DatabaseConnection::notifyUpdates(const QSet<QString> &tables)
{
    // Marked before raised, which outside a transaction takes the keys at once: the notice must
    // already say that the changed rows of these tables are not listed.
    _capture->markUnknown(tables);
    raised(tables);
}

bool DatabaseConnection::changedElsewhere(qint64 &seen)
{
    const qint64 version = selectValue(QStringLiteral("PRAGMA data_version")).toLongLong();
    return std::exchange(seen, version) != version;
}

void DatabaseConnection::follow(RowFollower *follower)
{
    _capture->follow(follower);
}

// State without a follower cannot tell which of its rows were undone, so it is discarded as a
// whole; followed state stays, as a RowFollower handles the rollback itself.
void DatabaseConnection::dropUnfollowedState()
{
    std::erase_if(_derived, [](const auto &entry) { return entry.second.follower == nullptr; });
    _derivedStale = false;
}

// Inside a transaction the tables wait in the innermost level, because a rollback may still undo
// the writes. Outside one the notifier gets them at once with the keys captured for them; an empty
// set sends nothing.
void DatabaseConnection::raised(const QSet<QString> &tables)
{
    if (tables.isEmpty())
        return;
    if (!_pending.isEmpty())
        _pending.last().tables.unite(tables);
    else if (_notifier)
        _notifier(tables, _capture->take(tables));
}

void DatabaseConnection::raised(const QString &table)
{
    if (!_pending.isEmpty())
        _pending.last().add(table);
    else if (_notifier)
        _notifier({table}, _capture->take({table}));
}

// Avoids hashing the name on each write of a long transaction: of 1000 inserts into one table, the
// first notes it and the other 999 return from the loop. The list is only a shortcut that may lack
// names; the set is the full record, and inserting a name twice changes nothing.
void DatabaseConnection::PendingTables::add(const QString &table)
{
    for (const QString &noted : std::as_const(first)) {
        if (noted == table)
            return;
    }
    tables.insert(table);
    if (first.size() < kFirstNoted)
        first.append(table);
}

void DatabaseConnection::exec(const char *sql)
{
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Transaction control failed"), QString::fromUtf8(sql));
}

void DatabaseConnection::begin()
{
    // IMMEDIATE takes the write lock at once, waiting under the busy timeout while another program
    // (the sqlite3 shell, a backup tool) writes. A deferred transaction would read first and could
    // then only fail when it came to write, since its snapshot would be stale by then.
    if (_pending.isEmpty())
        exec("BEGIN IMMEDIATE");
    else
        exec(QStringLiteral("SAVEPOINT s%1").arg(_pending.size()).toUtf8().constData());
    // Added only once SQLite has accepted the level, so a begin that throws leaves the depth
    // right. Depth 0 issues BEGIN, depth 1 opens s1, depth 2 opens s2.
    _pending.append(PendingTables());
}

// Needs an open level. If COMMIT throws, the level is still in _pending and can be rolled back.
void DatabaseConnection::commit()
{
    if (_pending.size() == 1) {
        exec("COMMIT");
        _capture->committed();
        // The entry is removed first, since raised sends the notice only when _pending is empty
        // and would otherwise note the tables again.
        const QSet<QString> changed = _pending.takeLast().tables;
        raised(changed);
        return;
    }
    // With two levels open this releases s1, the name begin gave the inner one.
    exec(QStringLiteral("RELEASE s%1").arg(_pending.size() - 1).toUtf8().constData());
    const QSet<QString> changed = _pending.takeLast().tables;
    // A savepoint's writes become final only with the outer transaction, so its tables join the
    // parent's and the notice waits.
    _pending.last().tables.unite(changed);
}

void DatabaseConnection::rollback()
{
    // A failing rollback (SQLite may already have rolled back after some errors) must not hide the
    // body's own error, so its result is ignored here.
    _derivedStale = true;
    _capture->rolledBack();
    if (_pending.size() == 1) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Nothing of it happened. (A savepoint's rows stay listed: refreshing too much is harmless.)
        _capture->clear();
    } else {
        const QByteArray name = QStringLiteral("s%1").arg(_pending.size() - 1).toUtf8();
        sqlite3_exec(_db, ("ROLLBACK TO " + name).constData(), nullptr, nullptr, nullptr);
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the release closes it, so
        // that SQLite's nesting matches _pending again.
        sqlite3_exec(_db, ("RELEASE " + name).constData(), nullptr, nullptr, nullptr);
    }
    _pending.removeLast();
}

// With updateOnConflict, a row whose primary key exists is updated in the given columns only. For
// key id and values id and title the SQL ends, quoting aside, in ON CONFLICT (id) DO UPDATE SET
// title = excluded.title; with id alone nothing is left to set and it becomes DO NOTHING. Rely on
// the returned row id only when a row was really inserted, as SQLite otherwise keeps the id of an
// earlier insert.
qint64 DatabaseConnection::insertValues(const TableInfo &table, const ColumnValues &values, bool updateOnConflict)
{
    QStringList names;
    QVariantList args;
    names.reserve(values.size());
    args.reserve(values.size());
    for (const auto &[name, value] : values) {
        names.append(name);
        args.append(value);
    }
    QString sql = RowStatements::insert(table.name(), names);
    if (updateOnConflict) {
        QStringList keys;
        for (const QString &key : table.primaryKey())
            keys.append(quoteIdentifier(key));
        QStringList sets;
        for (const QString &name : std::as_const(names)) {
            if (!table.primaryKey().contains(name))
                sets.append(QStringLiteral("%1 = excluded.%1").arg(quoteIdentifier(name)));
        }
        sql += QStringLiteral(" ON CONFLICT (%1) DO ").arg(keys.join(QLatin1String(", ")));
        sql += sets.isEmpty() ? QStringLiteral("NOTHING") : QLatin1String("UPDATE SET ") + sets.join(QLatin1String(", "));
    }
    execute(sql, args, table);
    return lastInsertRowId();
}

// An empty where changes every row. No values means no statement and no notice.
int DatabaseConnection::updateValues(const TableInfo &table, const ColumnValues &values, const QString &where,
                                     const QVariantList &args)
{
    if (values.isEmpty())
        return 0;
    QStringList names;
    QVariantList all;
    names.reserve(values.size());
    all.reserve(values.size() + args.size());
    for (const auto &[name, value] : values) {
        names.append(name);
        all.append(value);
    }
    // Parameters are bound by position and SET comes before WHERE, so the condition's values go
    // last. Use plain ? in where: a ?1 would name the first SET value.
    all += args;
    QString sql = RowStatements::update(table.name(), names);
    if (!where.isEmpty())
        sql += QLatin1String(" WHERE ") + where;
    return execute(sql, all, table);
}

// An empty where deletes every row of the table.
int DatabaseConnection::deleteWhere(const TableInfo &table, const QString &where, const QVariantList &args)
{
    QString sql = QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(table.name()));
    if (!where.isEmpty())
        sql += QLatin1String(" WHERE ") + where;
    return execute(sql, args, table);
}

// The tail is whatever follows the table name, such as a WHERE, ORDER BY or LIMIT clause, and its
// values come in args.
SqlRows DatabaseConnection::selectFrom(const TableInfo &table, const QString &tail, const QVariantList &args)
{
    QString sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table.name()));
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return select(sql, args);
}

} // namespace quorvale
