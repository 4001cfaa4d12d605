#pragma once

#include "data/db/table_info.h"
#include "data/db/tables.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quorvale {

// The statement texts of the change recorder. Table and column names come from the schema
// declaration only (callers check them against it) and are written in double quotes; every value
// is a bound parameter.
class SyncSql {
public:
    // SELECT "a", "b" FROM "t" WHERE id = ? (just "id" when no column is asked for).
    static QString selectRow(const QString &table, const QStringList &columns);
    // INSERT INTO "t" ("id", "a", ...) VALUES (?, ?, ...): parameters id, then the values.
    static QString insertRow(const QString &table, const ColumnValues &values);
    // UPDATE "t" SET "a" = ?, ... WHERE id = ?: parameters the values, then id.
    static QString updateRow(const QString &table, const ColumnValues &values);

    static const QString &appendEntry();
    static const QString &rowClocks();
    // Inserts or replaces the field clocks of one write, one per column named in the JSON array
    // that is the last parameter: entity, row id, stamp, device, sequence number, seen, columns.
    static const QString &setClocks();
};

} // namespace quorvale
