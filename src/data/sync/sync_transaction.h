#pragma once

#include "data/db/database_connection.h"
#include "data/sync/remote_change.h"
#include "data/sync/sql_value.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace quorvale {

class SyncWriter;
struct RemoteMerge;

// What happened to one received change as a whole.
enum class RemoteOutcome {
    Applied,      // merged (possibly without winning any column, possibly without some fields)
    IgnoredTable, // its table is not one of the synchronised tables: never another device's to write
    BadStamp,     // its stamp, or a stored clock of its row, is not a stamp text: skipped
    BadIdentity,  // no positive sequence number, no row id or no device: skipped
};

// What a batch of received changes came to. Nothing received is ever a reason to undo the others.
struct RemoteApplyCounts {
    int applied = 0;
    int ignoredTables = 0;
    int badStamps = 0;
    int badIdentities = 0;
    // Fields left out of applied changes: columns this version lacks, "id", and values their column
    // cannot hold (a text in a number column, NULL where the table requires a value, a flag other
    // than 0 or 1, ...).
    int skippedFields = 0;

    void add(RemoteOutcome outcome);
    bool operator==(const RemoteApplyCounts &) const = default;
};

// The body of a SyncWriter run: the writes of the synchronised tables, on the database thread,
// inside the run's transaction. Obtained only from SyncWriter::run (or a nested run).
class SyncTransaction {
public:
    SyncTransaction(const SyncTransaction &) = delete;
    SyncTransaction &operator=(const SyncTransaction &) = delete;

    // For reads, and for writes of tables that are not synchronised.
    DatabaseConnection &connection() const { return _connection; }
    const QString &deviceId() const;

    // Writes the given columns of one row as a local change and returns whether anything was
    // written. Skipped: "id", columns the table lacks, created_at and updated_at (except created_at
    // of a new row, taken when it is a positive integer), and values equal to the stored ones.
    // Then updated_at is set (with created_at and deleted = 0 for a new row), the row written, one
    // change-log entry appended and one field clock set per written column. Values pass through
    // toSqlValue. Throws std::invalid_argument("Unknown table <name>") for a table the database
    // lacks, and the database's error when the write fails.
    bool writeFields(const QString &table, const QString &id, const ColumnValues &values);

    // writeFields of a partial-write record's present slots; its id slot names the row. Throws
    // std::invalid_argument("Row for <table> has no id") without one.
    template<typename Companion>
    bool upsert(const Companion &companion)
    {
        ColumnValues values;
        std::optional<QString> id;
        for (const auto &[name, value] : companion.toColumns()) {
            if (name == QLatin1String("id")) {
                if (value.typeId() == QMetaType::QString)
                    id = value.toString();
            } else {
                values.append({name, value});
            }
        }
        const QString &table = Companion::Table::name();
        if (!id)
            throw std::invalid_argument(("Row for " + table + " has no id").toStdString());
        return writeFields(table, *id, values);
    }

    // writeFields of one column for each listed row, in list order, recorded exactly as those
    // calls would record it (one stamp, change-log entry and clock per written column for each row
    // whose value differs), but written in a few statements over all rows at once: for renumbering,
    // where one change moves many rows. Rows not there yet are created after the others. Returns
    // the number of rows written.
    int writeColumn(const QString &table, const QString &column, const QList<std::pair<QString, QVariant>> &rows);

    // Sets deleted = 1; false when the row already is deleted.
    bool softDelete(const QString &table, const QString &id);

    // Merges one change received from another device; see RemoteOutcome. Fields that cannot be
    // applied as they stand are left out (and counted in `counts`, when given); the others are
    // merged. Winning columns take the change's stamp in its fixed-width text form. Writes no
    // change-log entry. Database errors propagate (and roll back the run).
    RemoteOutcome applyRemote(const RemoteChange &change, RemoteApplyCounts *counts = nullptr);

    // Makes the editions of this row part of the index rebuild at the end of the outermost run.
    // Notes the row for the rebuild of search documents, unless the written columns feed none.
    void markDirty(const QString &table, const QString &id, const QStringList &columns);

    // A nested run: a savepoint of the outer transaction. An exception leaving it undoes exactly
    // its own writes; if the outer body lets it pass, the whole run is undone.
    template<typename F>
    auto run(F &&body) -> std::invoke_result_t<F &, SyncTransaction &>
    {
        using Result = std::invoke_result_t<F &, SyncTransaction &>;
        return _connection.transaction([&](DatabaseConnection &) -> Result {
            Level level(*this);
            if constexpr (std::is_void_v<Result>) {
                body(*this);
                level.complete();
            } else {
                Result result = body(*this);
                level.complete();
                return result;
            }
        });
    }

private:
    friend class SyncWriter;

    // One active run body: the outermost one rebuilds the index when its body completes, and the
    // set of written rows is forgotten when the outermost one ends either way.
    class Level {
    public:
        explicit Level(SyncTransaction &transaction);
        ~Level();
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;
        void complete();

    private:
        SyncTransaction &_transaction;
    };

    SyncTransaction(SyncWriter &writer, DatabaseConnection &connection);

    // The row's values of these columns, or nothing when there is no row with this id.
    std::optional<SqlRow> currentRow(const QString &table, const QString &id, const QStringList &columns);
    // The seen map's text, as entries written now carry it.
    QString seenText() const;
    void writeRow(const TableInfo &table, const QString &id, const ColumnValues &values, bool insert);
    void flushIndex();
    // Keeps the stored highest stamp up with the clock, inside the outermost run's transaction.
    void recordHighWater();

    SyncWriter &_writer;
    DatabaseConnection &_connection;
};

} // namespace quorvale
