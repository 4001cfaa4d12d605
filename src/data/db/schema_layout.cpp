/*
 * Compares the tables and indexes declared in GeneratedSchema with what the open file holds, and
 * changes the file where they differ. Both checks only read; isCurrent asks whether both lists are
 * empty, and bringUp works through them, tables first and indexes after. Nothing is remembered
 * between calls, so the answers come from the file as it is then.
 */
#include "data/db/schema_layout.h"

#include "data/db/database_connection.h"
#include "data/db/tables.h"

#include <QSet>

namespace quorvale {

QStringList SchemaLayout::tablesToRebuild(DatabaseConnection &connection)
{
    QStringList tables;
    for (const TableInfo *table : GeneratedSchema::allTables()) {
        if (!table->isWithoutRowid())
            continue;
        const QVariant withoutRowid = connection.selectValue(
            QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"), {table->name()});
        // wr is 0 for a table with a rowid. A table the file lacks gives no row, hence an invalid
        // value, and is not listed.
        if (withoutRowid.isValid() && withoutRowid.toInt() == 0)
            tables.append(table->name());
    }
    return tables;
}

QStringList SchemaLayout::missingIndexes(DatabaseConnection &connection)
{
    QSet<QString> present;
    for (const SqlRow &row : connection.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        present.insert(row.at(0).toString());
    QStringList missing;
    for (const IndexInfo &index : GeneratedSchema::allIndexes()) {
        if (!present.contains(index.name))
            missing.append(index.name);
    }
    return missing;
}

bool SchemaLayout::isCurrent(DatabaseConnection &connection)
{
    return tablesToRebuild(connection).isEmpty() && missingIndexes(connection).isEmpty();
}

void SchemaLayout::bringUp(DatabaseConnection &connection)
{
    for (const QString &name : tablesToRebuild(connection)) {
        for (const TableInfo *table : GeneratedSchema::allTables()) {
            if (table->name() == name)
                rebuild(connection, *table);
        }
    }
    // Indexes hold nothing of their own: a rebuilt table and an older file simply get those they lack.
    const QStringList missing = missingIndexes(connection);
    // The list was read after the rebuilds because dropping a table drops its indexes too; read
    // earlier, it would miss those.
    for (const IndexInfo &index : GeneratedSchema::allIndexes()) {
        if (missing.contains(index.name))
            connection.execute(index.createStatement());
    }
}

void SchemaLayout::rebuild(DatabaseConnection &connection, const TableInfo &table)
{
    const QString rebuilt = table.name() + QLatin1String("_rebuilt");
    QStringList columns;
    for (const QString &name : table.columnNames())
        columns.append(quoteIdentifier(name));
    const QString list = columns.join(QLatin1String(", "));
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(rebuilt)));
    connection.execute(table.createStatement(rebuilt));
    // Both column lists come from %2, so values land by name whatever order the old table kept its
    // columns in.
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                           .arg(quoteIdentifier(rebuilt), list, quoteIdentifier(table.name())));
    // The old table goes only once its rows are copied, and its name must be free before the
    // rename.
    connection.execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table.name())));
    connection.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(rebuilt), quoteIdentifier(table.name())));
}

} // namespace quorvale
