#pragma once

#include "data/db/changed_keys.h"
#include "data/db/database_error.h"
#include "data/db/row_follower.h"
#include "data/db/sql_row.h"
#include "data/db/table_info.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvale {

class KeyCapture;

// The current row of a scan, read in place by column position: no row objects are made, so a
// scan of many rows pays only for the values it takes. Valid only inside the scan's callback.
class SqlCursor {
public:
    explicit SqlCursor(sqlite3_stmt *statement) : _statement(statement) {}

    bool isNull(int column) const;
    // Whether the value is stored as text, which utf8() then reads without a copy.
    bool isText(int column) const;
    // The value as a select would give it.
    QVariant value(int column) const;
    // NULL reads as none (or empty / 0); other types are converted as row records convert them, and
    // a value an integer column cannot hold reads as none (0).
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    // A text's UTF-8 bytes in place, valid until the cursor moves; empty for NULL.
    QByteArrayView utf8(int column) const;

private:
    sqlite3_stmt *_statement;
};

// The one SQLite connection, used only on the database thread. Everything here is synchronous:
// transaction bodies and jobs handed to AppDatabase receive this object and do their database work
// through it. Values are always bound, never spliced into SQL text.
class DatabaseConnection {
public:
    using Notifier = std::function<void(const QSet<QString> &tables, const ChangedKeys &keys)>;

    // Opens (creating when missing) the file; throws DatabaseError when SQLite cannot.
    explicit DatabaseConnection(const QString &filePath);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection &) = delete;
    DatabaseConnection &operator=(const DatabaseConnection &) = delete;

    // Called with the tables a committed write changed (outside a transaction: after the statement)
    // and what it did to the watched columns.
    void setNotifier(Notifier notifier) { _notifier = std::move(notifier); }
    // From now on, notices carry the values of these columns of the table's changed rows.
    void watchKeys(const QString &table, const QStringList &columns);

    // --- custom SQL -------------------------------------------------------------------------------
    SqlRows select(const QString &sql, const QVariantList &args = {});
    std::optional<SqlRow> selectOne(const QString &sql, const QVariantList &args = {});
    // The first column's texts, nulls left out, of a statement whose one parameter is the values
    // as one JSON array (read with json_each), so its text is the same for any number of values.
    QSet<QString> selectTexts(const QString &sql, const QSet<QString> &values);
    // The first column's texts of every row, in order, made straight from the cursor: a long list
    // costs its texts only, not a row of variants each.
    QStringList selectColumn(const QString &sql, const QVariantList &args = {});
    // The first column of the first row; a null QVariant when there is no row.
    QVariant selectValue(const QString &sql, const QVariantList &args = {});
    // Hands each result row to `row` in turn, for reads of many rows.
    void scan(const QString &sql, const QVariantList &args, const std::function<void(const SqlCursor &)> &row);
    // Runs a statement and returns the number of rows it changed. `updates` names the tables it
    // writes, so their watchers hear of it.
    int execute(const QString &sql, const QVariantList &args = {}, const QSet<QString> &updates = {});
    // The same for a statement that writes one table: the cheap form for writes issued row by row.
    int execute(const QString &sql, const QVariantList &args, const TableInfo &updated);
    qint64 lastInsertRowId() const;
    // Tells the watchers of these tables that they changed (held back until the transaction ends);
    // for writes this connection did not make, so the notice knows none of their rows.
    void notifyUpdates(const QSet<QString> &tables);

    // --- transactions -----------------------------------------------------------------------------
    // Runs body(*this) inside a transaction and returns its result. Nested calls become savepoints
    // of the outermost transaction. An exception leaving the body rolls back exactly that level's
    // work and is passed on; watchers hear of the changes only when the outermost level commits.
    template<typename F>
    auto transaction(F &&body) -> std::invoke_result_t<F &, DatabaseConnection &>
    {
        using Result = std::invoke_result_t<F &, DatabaseConnection &>;
        begin();
        try {
            if constexpr (std::is_void_v<Result>) {
                body(*this);
                commit();
            } else {
                Result result = body(*this);
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }
    bool inTransaction() const { return !_pending.isEmpty(); }

    // --- derived state ----------------------------------------------------------------------------
    // State a component derives from the file's contents and keeps beside this connection to spare
    // itself a full scan per write (one object per type, made on first use). Any rollback, of a
    // transaction or a savepoint, drops it all (what it was derived from may have been undone),
    // except state that follows its rows (a RowFollower), which is told instead.
    template<typename T>
    T &derived()
    {
        if (_derivedStale)
            dropUnfollowedState();
        DerivedState &slot = _derived[std::type_index(typeid(T))];
        if (!slot.state) {
            auto state = std::make_shared<T>();
            slot.state = state;
            if constexpr (std::is_base_of_v<RowFollower, T>) {
                follow(state.get());
                slot.follower = state.get();
            }
        }
        return *static_cast<T *>(slot.state.get());
    }

    // Whether another connection committed to the file since `seen` was taken (the first call always
    // says so); brings `seen` up to date. This connection's own writes never count.
    bool changedElsewhere(qint64 &seen);

    int transactionDepth() const { return int(_pending.size()); }

    // --- generic table access (by table and column values) ----------------------------------------
    // Inserts one row. With updateOnConflict, a row with the same primary key gets the given
    // non-key columns replaced instead (the others stay). Returns SQLite's row id of the row.
    qint64 insertValues(const TableInfo &table, const ColumnValues &values, bool updateOnConflict = false);
    // Sets the given columns of the rows matched by `where` (SQL after WHERE, with ? parameters).
    int updateValues(const TableInfo &table, const ColumnValues &values, const QString &where, const QVariantList &args);
    int deleteWhere(const TableInfo &table, const QString &where = {}, const QVariantList &args = {});
    // SELECT * of the table followed by `tail` (WHERE/ORDER BY/LIMIT with ? parameters).
    SqlRows selectFrom(const TableInfo &table, const QString &tail = {}, const QVariantList &args = {});

    // --- typed access -----------------------------------------------------------------------------
    template<typename Table>
    QList<typename Table::Row> selectRows(const QString &tail = {}, const QVariantList &args = {})
    {
        QList<typename Table::Row> rows;
        for (const SqlRow &row : selectFrom(Table::info(), tail, args))
            rows.append(Table::map(row));
        return rows;
    }
    template<typename Table>
    std::optional<typename Table::Row> selectRow(const QString &tail = {}, const QVariantList &args = {})
    {
        const SqlRows rows = selectFrom(Table::info(), tail, args);
        if (rows.isEmpty())
            return std::nullopt;
        return Table::map(rows.first());
    }
    // Typed insert of a row record (null fields left out) or a partial-write record, after the
    // insert check; optionally updating the existing row on a key conflict.
    template<typename Record>
    qint64 insert(const Record &record, bool updateOnConflict = false)
    {
        const TableInfo &table = Record::Table::info();
        const ColumnValues values = columnsOf(record);
        table.validateIntegrity(values, true, record.toString());
        return insertValues(table, values, updateOnConflict);
    }
    template<typename Record>
    qint64 insertOrUpdate(const Record &record)
    {
        return insert(record, true);
    }
    // Typed update of the rows matched by `where` with the present slots of a partial-write record.
    template<typename Companion>
    int update(const Companion &companion, const QString &where, const QVariantList &args = {})
    {
        const TableInfo &table = Companion::Table::info();
        const ColumnValues values = companion.toColumns();
        table.validateIntegrity(values, false, companion.toString());
        return updateValues(table, values, where, args);
    }
    template<typename Table>
    int deleteRows(const QString &where = {}, const QVariantList &args = {})
    {
        return deleteWhere(Table::info(), where, args);
    }

    sqlite3 *handle() const { return _db; }

private:
    template<typename Record>
    static ColumnValues columnsOf(const Record &record)
    {
        if constexpr (requires { record.toColumns(true); })
            return record.toColumns(true);
        else
            return record.toColumns();
    }

    // A prepared statement kept for reuse, with the column names of its results. The names are
    // made on its first row and made again only after SQLite has re-prepared the statement for a
    // schema change, since the columns of "SELECT *" may differ then.
    struct CachedStatement {
        sqlite3_stmt *statement = nullptr;
        std::shared_ptr<const SqlColumnNames> columns;
        int prepareCount = 0;

        const std::shared_ptr<const SqlColumnNames> &columnNames();
    };
    class StatementRun;

    CachedStatement &prepare(const QString &sql);
    void bindAll(StatementRun &run, const QVariantList &args, const QString &sql);
    // Steps a statement that returns no rows (or whose rows nobody reads); SQLite's change count.
    int runStatement(const QString &sql, const QVariantList &args);
    void begin();
    void commit();
    void rollback();
    void exec(const char *sql);
    void raised(const QSet<QString> &tables);
    void raised(const QString &table);
    void follow(RowFollower *follower);
    void dropUnfollowedState();
    [[noreturn]] void fail(const QString &what, const QString &sql = {});

    sqlite3 *_db = nullptr;
    std::unique_ptr<KeyCapture> _capture;
    QHash<QString, CachedStatement> _statements;
    // The tables changed inside one open transaction level.
    struct PendingTables {
        QSet<QString> tables;
        // The first names added, compared before the set is hashed: most statements of a level
        // write a table it already noted.
        static constexpr qsizetype kFirstNoted = 4;
        QVarLengthArray<QString, kFirstNoted> first;

        void add(const QString &table);
    };
    // One per open transaction level; empty outside transactions.
    QList<PendingTables> _pending;
    Notifier _notifier;
    struct DerivedState {
        std::shared_ptr<void> state;
        RowFollower *follower = nullptr;
    };
    std::unordered_map<std::type_index, DerivedState> _derived;
    bool _derivedStale = false;
};

} // namespace quorvale
