#include "data/db/schema_migrator.h"

#include "data/db/database_connection.h"
#include "data/db/schema_layout.h"
#include "data/db/tables.h"

namespace quorvale {

namespace {

// One step of an upgrade: add a column (when missing) or create a table (when missing).
struct UpgradeStep {
    int version; // the step runs for files older than this version
    QString table;
    QString column; // empty: create the table
};

// Every schema change since version 1, in the order the steps run.
const QList<UpgradeStep> &upgradeSteps()
{
    static const QList<UpgradeStep> steps{
        {2, QStringLiteral("refresh_log"), {}},
        {3, QStringLiteral("artists"), QStringLiteral("main_genre_id")},
        {3, QStringLiteral("releases"), QStringLiteral("compilation")},
        {3, QStringLiteral("main_genres"), {}},
        {3, QStringLiteral("placement_rules"), {}},
        {3, QStringLiteral("synced_prefs"), {}},
        {4, QStringLiteral("shelves"), QStringLiteral("columns")},
        {5, QStringLiteral("editions"), QStringLiteral("market_price")},
        {5, QStringLiteral("editions"), QStringLiteral("market_lowest")},
        {5, QStringLiteral("editions"), QStringLiteral("market_for_sale")},
        {5, QStringLiteral("editions"), QStringLiteral("market_currency")},
        {5, QStringLiteral("editions"), QStringLiteral("market_condition")},
        {5, QStringLiteral("editions"), QStringLiteral("market_checked_at")},
        {6, QStringLiteral("compartments"), QStringLiteral("width_mm")},
        {6, QStringLiteral("compartments"), QStringLiteral("height_mm")},
        {6, QStringLiteral("compartments"), QStringLiteral("depth_mm")},
        {6, QStringLiteral("compartments"), QStringLiteral("media")},
        {6, QStringLiteral("image_features"), QStringLiteral("color")},
        {7, QStringLiteral("wishlist_items"), QStringLiteral("currency")},
    };
    return steps;
}

const TableInfo &tableNamed(const QString &name)
{
    for (const TableInfo *table : GeneratedSchema::allTables()) {
        if (table->name() == name)
            return *table;
    }
    throw DatabaseError(QStringLiteral("Unknown table %1").arg(name));
}

} // namespace

const QString &SchemaMigrator::searchIndexStatement()
{
    static const QString statement = QStringLiteral(
        "CREATE VIRTUAL TABLE IF NOT EXISTS search_index USING fts5(edition_id UNINDEXED, body, "
        "tokenize = \"unicode61 remove_diacritics 2\", prefix = \"2 3\")");
    return statement;
}

void SchemaMigrator::migrate(DatabaseConnection &connection)
{
    const int stored = connection.selectValue(QStringLiteral("PRAGMA user_version")).toInt();
    // An older build must not write into a file whose schema it does not know: refuse before any
    // statement that could change the file.
    if (stored > kSchemaVersion)
        throw DatabaseError(QStringLiteral("The database file has schema version %1, but this version of Quorvale "
                                           "only knows versions up to %2. Update Quorvale to open it.")
                                .arg(stored)
                                .arg(kSchemaVersion));
    connection.select(QStringLiteral("PRAGMA journal_mode = WAL"));
    connection.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A file of this version may still have been written before its tables and indexes took their
    // present shape; one already in it is opened without a write.
    if (stored == kSchemaVersion && SchemaLayout::isCurrent(connection))
        return;
    connection.transaction([stored](DatabaseConnection &c) {
        if (stored == 0)
            createAll(c);
        else if (stored < kSchemaVersion)
            upgrade(c, stored);
        SchemaLayout::bringUp(c);
        createSearchIndex(c);
        if (stored != kSchemaVersion)
            c.execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    });
}

void SchemaMigrator::createAll(DatabaseConnection &connection)
{
    for (const TableInfo *table : GeneratedSchema::allTables())
        connection.execute(table->createStatement());
    for (const IndexInfo &index : GeneratedSchema::allIndexes())
        connection.execute(index.createStatement());
}

void SchemaMigrator::upgrade(DatabaseConnection &connection, int from)
{
    for (const UpgradeStep &step : upgradeSteps()) {
        if (from >= step.version)
            continue;
        if (step.column.isEmpty())
            connection.execute(tableNamed(step.table).createStatement());
        else
            addColumnIfMissing(connection, step.table, step.column);
    }
}

void SchemaMigrator::addColumnIfMissing(DatabaseConnection &connection, const QString &table, const QString &column)
{
    // A repeated, earlier interrupted upgrade may already have added the column.
    for (const SqlRow &row : connection.select(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)))) {
        if (row.value(QStringLiteral("name")).toString() == column)
            return;
    }
    connection.execute(tableNamed(table).addColumnStatement(column));
}

void SchemaMigrator::createSearchIndex(DatabaseConnection &connection)
{
    connection.execute(searchIndexStatement());
}

} // namespace quorvale
