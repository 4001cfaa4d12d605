#include "data/db/schema_migrator.h"

#include "data/db/database_connection.h"
#include "data/db/tables.h"

namespace quorvale {

namespace {

// One step of an upgrade: add a column (when missing), create a table (when missing) or rebuild a
// table in its declared shape with its rows.
struct UpgradeStep {
    int version; // the step runs for files older than this version
    QString table;
    QString column; // empty: create or rebuild the table
    bool rebuild = false;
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
        {9, QStringLiteral("field_clocks"), {}, true},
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
    if (stored == kSchemaVersion)
        return;
    connection.transaction([stored](DatabaseConnection &c) {
        if (stored == 0)
            createAll(c);
        else
            upgrade(c, stored);
        createSearchIndex(c);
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
        if (step.rebuild)
            rebuild(connection, tableNamed(step.table));
        else if (step.column.isEmpty())
            connection.execute(tableNamed(step.table).createStatement());
        else
            addColumnIfMissing(connection, step.table, step.column);
    }
    // Indexes hold nothing of their own, so a file of any older version simply gets those it lacks.
    for (const IndexInfo &index : GeneratedSchema::allIndexes()) {
        if (connection.selectValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"), {index.name})
                .toInt() == 0)
            connection.execute(index.createStatement());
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

void SchemaMigrator::rebuild(DatabaseConnection &connection, const TableInfo &table)
{
    // Every column the declaration has is there by now: the steps before this one added them.
    const QString rebuilt = table.name() + QLatin1String("_rebuilt");
    QStringList columns;
    for (const QString &name : table.columnNames())
        columns.append(quoteIdentifier(name));
    const QString list = columns.join(QLatin1String(", "));
    connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(rebuilt)));
    connection.execute(table.createStatement(rebuilt));
    connection.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                           .arg(quoteIdentifier(rebuilt), list, quoteIdentifier(table.name())));
    connection.execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(table.name())));
    connection.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(rebuilt), quoteIdentifier(table.name())));
}

void SchemaMigrator::createSearchIndex(DatabaseConnection &connection)
{
    connection.execute(searchIndexStatement());
}

} // namespace quorvale
