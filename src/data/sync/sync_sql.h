#pragma once

#include "data/db/table_info.h"
#include "data/db/tables.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <unordered_map>

namespace quorvale {

// The statement texts of the change recorder. Table and column names come from the schema
// declaration only (callers check them against it) and are written in double quotes; every value
// is a bound parameter.
class SyncSql {
public:
    // SELECT "a", "b" FROM "t" WHERE id = ? (just "id" when no column is asked for).
    static QString selectRow(const QString &table, const QStringList &columns);
    // INSERT INTO "t" ("id", "a", ...) VALUES (?, ?, ...): parameters id, then the values.
    static QString insertRow(const QString &table, const QStringList &columns);
    // UPDATE "t" SET "a" = ?, ... WHERE id = ?: parameters the values, then id.
    static QString updateRow(const QString &table, const QStringList &columns);

    static const QString &appendEntry();
    // The field clocks of one row: field, stamp, device, sequence number, seen; entity, row id.
    static const QString &rowClocks();
    // Inserts or replaces the field clock of one column: entity, row id, column, stamp, device,
    // sequence number, seen.
    static const QString &setClock();
    // The same for each column named in a JSON array, in one statement: entity, row id, stamp,
    // device, sequence number, seen, columns.
    static const QString &setClocksOfColumns();

    // The set-based forms for one column of many rows, each with one parameter that is a JSON
    // array read with json_each, so a text serves any number of rows.
    // SELECT id, "c" FROM "t" WHERE id IN (the array's texts).
    static QString selectColumnOfRows(const QString &table, const QString &column);
    // Sets "c" and updated_at (the first parameter) from an array of [id, value, ...] entries.
    static QString updateColumnOfRows(const QString &table, const QString &column);
    // Appends one entry per [id, value, fields, stamp] element, in array order: entity, seen, array.
    static const QString &appendEntries();
    // Sets the field clocks of the entries numbered first..last, one per column of the array:
    // device, columns, first, last.
    static const QString &setClocksOfEntries();
};

// The row statement texts of SyncSql, each made once per table and column list and then reused:
// a recorded write asks for two of them, and most writes repeat the column lists of earlier ones.
// For one thread at a time.
class SyncSqlCache {
public:
    QString selectRow(const QString &table, const QStringList &columns);
    QString insertRow(const QString &table, const ColumnValues &values);
    QString updateRow(const QString &table, const ColumnValues &values);

private:
    enum class Shape { Select, Insert, Update };
    struct Entry {
        Shape shape;
        QString table;
        QStringList columns;
        QString sql;
    };

    template<typename Names>
    QString text(Shape shape, const QString &table, const Names &names);

    std::unordered_multimap<size_t, Entry> _entries;
};

} // namespace quorvale
