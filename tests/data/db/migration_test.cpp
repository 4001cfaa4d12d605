// Upgrades of files written by older versions, built here from the column sets those versions had.
#include "database_test_support.h"

#include "data/db/database_connection.h"
#include "data/db/tables.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// What each schema version added, as the files in users' hands were made.
struct Addition {
    // The first version whose files have it; a table or column missing from the list counts as
    // version 1.
    int version;
    QString table;
    QString column; // empty: the whole table
};

// The order matters as well as the content: columns of one table must stand in the order the
// upgrade appends them, because the upgrade test builds the expected physical order by walking
// this list from top to bottom.
const QList<Addition> &history()
{
    static const QList<Addition> additions{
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
    return additions;
}

// Matches table and column exactly, so without a column it finds just the entry for a whole table.
// A column that came along with its table has no entry of its own: main_genres with name gives 1
// although the table dates from 3. Callers therefore have to check the table's version before
// relying on a column's.
int addedIn(const QString &table, const QString &column = {})
{
    for (const Addition &a : history()) {
        if (a.table == table && a.column == column)
            return a.version;
    }
    return 1;
}

// One fixed value per column type, in the form a plain SELECT gives back, since the upgrade test
// compares the two directly; that is why a boolean is the integer 1. Text contains the column's
// name, such as v-media, so a value that ends up in the wrong text column is noticed.
QVariant sampleValue(const ColumnInfo &column)
{
    switch (column.type) {
    case ColumnType::Integer:
    case ColumnType::Boolean:
        return qint64(1);
    case ColumnType::Real:
        return 2.5;
    case ColumnType::Bytes:
        return QByteArray("\x01\x02", 2);
    case ColumnType::Text:
    case ColumnType::TextList:
        return QStringLiteral("v-") + column.name;
    }
    return {};
}

// The columns a table had at `version`, in their physical order.
QList<ColumnInfo> columnsAt(const TableInfo &table, int version)
{
    QList<ColumnInfo> columns;
    for (const ColumnInfo &c : table.columns()) {
        // For compartments at version 5 this drops width_mm, height_mm, depth_mm and media, which
        // came with 6; at version 6 they stay.
        if (addedIn(table.name(), c.name) <= version)
            columns.append(c);
    }
    return columns;
}

// A file as version `version` left it, with one row in every table it had.
void writeOldFile(const QString &path, int version, const QStringList &alreadyAdded = {})
{
    // Uses a bare connection because AppDatabase::open would migrate the file. The connection is
    // local, so it is gone before the caller opens the file as a database.
    DatabaseConnection file(path);
    file.transaction([&](DatabaseConnection &connection) {
        for (const TableInfo *table : AppDatabase::allTables()) {
            if (addedIn(table->name()) > version)
                continue;
            QList<ColumnInfo> columns = columnsAt(*table, version);
            // Each entry is written as table.column and goes after the columns of that version,
            // where ALTER TABLE would have put it. It must name a declared column that is newer
            // than the version: the lookup is dereferenced unchecked, and a column already in the
            // list would appear twice in CREATE TABLE.
            for (const QString &extra : alreadyAdded) {
                const QStringList parts = extra.split(QLatin1Char('.'));
                if (parts.first() == table->name())
                    columns.append(*table->column(parts.last()));
            }
            QStringList definitions;
            ColumnValues row;
            for (const ColumnInfo &c : columns) {
                definitions.append(c.definition());
                // An auto-increment column is left for SQLite to number, and the upgrade test
                // skips it when comparing values.
                if (!c.autoIncrement)
                    row.append({c.name, sampleValue(c)});
            }
            // Made from the column definitions alone, without indexes and without WITHOUT ROWID.
            // That gives the upgrade the indexes to create and field_clocks to rebuild, whatever
            // the version.
            connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table->name()), definitions.join(QLatin1String(", "))));
            connection.insertValues(*table, row);
        }
        connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    });
}

QStringList physicalColumns(OpenedDatabase &opened, const QString &table)
{
    QStringList names;
    for (const SqlRow &row : opened.select(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table))))
        names.append(row.value(QStringLiteral("name")).toString());
    return names;
}

// Covers the main database file and not a -wal file beside it, so callers close their connections
// before taking a hash. If the file can't be opened the test is marked as failed but goes on.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// sqlite_master as a new file has it, apart from the full-text table's own tables.
QStringList schemaOf(OpenedDatabase &opened)
{
    QStringList statements;
    // The underscore in LIKE stands for any one character and the pattern needs at least one more
    // after search_index, so the full-text table itself stays in the list. Sorting by type and
    // name makes files comparable whose objects were created in a different order.
    for (const SqlRow &row : opened.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'search_index_%' "
                                                          "AND name <> 'sqlite_sequence' ORDER BY type, name")))
        statements.append(row.at(0).toString() + QLatin1Char(' ') + row.at(1).toString() + QLatin1Char(' ') + row.at(2).toString());
    return statements;
}

// The wr column is 1 for a WITHOUT ROWID table. A table that doesn't exist gives no row, hence a
// null value, which becomes 0 and so false.
bool keptWithoutRowid(OpenedDatabase &opened, const QString &table)
{
    return opened.value(QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"), {table}).toInt() == 1;
}

// The parameter is the schema version the old file is written with.
class UpgradeFromVersion : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(UpgradeFromVersion, EndsInTheCurrentSchemaKeepingEveryRow)
{
    const int version = GetParam();
    // Passing nullptr replaces the member's default, which would open a new database at once; the
    // old file has to be in the folder first.
    OpenedDatabase opened{TestFolder(), nullptr};
    const QString path = opened.folder.file(QStringLiteral("old.sqlite"));
    writeOldFile(path, version);
    opened.db = AppDatabase::open(path);

    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'search_index'")).toInt(), 1);
    // The old file had no index at all; it ends with every declared one.
    for (const IndexInfo &index : GeneratedSchema::allIndexes())
        EXPECT_EQ(opened.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = '%1'").arg(index.name)).toString(),
                  index.createStatement())
            << index.name.toStdString();
    for (const TableInfo *table : AppDatabase::allTables()) {
        SCOPED_TRACE(table->name().toStdString());
        // Old columns keep their place; added ones follow in the order the steps add them.
        QStringList expected;
        // For a table the old file had, the start of the expected order is what that file was
        // created with.
        for (const ColumnInfo &c : columnsAt(*table, version))
            expected.append(c.name);
        // A table the old file lacked is created whole, so it has the declared order and nothing
        // is appended.
        if (addedIn(table->name()) > version) {
            expected = table->columnNames();
        } else {
            for (const Addition &a : history()) {
                // From version 4, editions gets its six market columns at the end, market_price
                // first and market_checked_at last; from version 5 it already has them and nothing
                // is added here.
                if (a.table == table->name() && !a.column.isEmpty() && a.version > version)
                    expected.append(a.column);
            }
        }
        EXPECT_EQ(physicalColumns(opened, table->name()), expected);

        const SqlRows rows = opened.select(QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table->name())));
        // A table that the upgrade created has no rows to carry over, so there are no values to
        // compare.
        if (addedIn(table->name()) > version) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        // An assertion that stops the test, since the loop below takes the first row.
        ASSERT_EQ(rows.size(), 1);
        for (const ColumnInfo &c : table->columns()) {
            if (c.autoIncrement)
                continue;
            // A column added by the upgrade must be null in the old row: from version 6, currency
            // in wishlist_items is null while the other columns still hold their sample values.
            const QVariant expectedValue = addedIn(table->name(), c.name) > version ? QVariant() : sampleValue(c);
            EXPECT_EQ(rows.first().value(c.name), expectedValue) << c.name.toStdString();
        }
    }
    // Rebuilt with its rows (checked above) in the shape a new file gives it.
    EXPECT_TRUE(keptWithoutRowid(opened, QStringLiteral("field_clocks")));
    // SQLite stores the statement without IF NOT EXISTS and without its terminator, so both are
    // cut from the declared text before comparing.
    EXPECT_EQ(opened.value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'field_clocks'")).toString(),
              AppDatabase::tableInfo(QStringLiteral("field_clocks"))->createStatement().remove(QLatin1String("IF NOT EXISTS ")).chopped(1));
    // The rebuild must not leave a table behind under a name ending in _rebuilt.
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE '%_rebuilt'")).toInt(), 0);
}

// Version 7 belongs here too: writeOldFile gives it the current number but no indexes and a
// field_clocks with a rowid, so opening has to complete the layout although no version step is
// due.
INSTANTIATE_TEST_SUITE_P(Migration, UpgradeFromVersion, ::testing::Values(1, 2, 3, 4, 5, 6, 7));

TEST(Migration, AColumnAddedByAnInterruptedEarlierUpgradeIsKept)
{
    OpenedDatabase opened{TestFolder(), nullptr};
    const QString path = opened.folder.file(QStringLiteral("old.sqlite"));
    // The file says version 5 but already has media, a column of version 6, so the upgrade meets a
    // column it is about to add.
    writeOldFile(path, 5, {QStringLiteral("compartments.media")});
    opened.db = AppDatabase::open(path);

    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    // The sample value shows that the column was left alone; one dropped and added again would
    // read as null.
    EXPECT_EQ(opened.value(QStringLiteral("SELECT media FROM compartments")).toString(), QStringLiteral("v-media"));
    EXPECT_EQ(physicalColumns(opened, QStringLiteral("compartments")).count(QStringLiteral("media")), 1);
}

TEST(Migration, AFileOfThisVersionGetsTheLayoutItLacksAtOpenKeepingItsRows)
{
    // A new file supplies the schema that each case below has to end with.
    OpenedDatabase reference;
    const QStringList current = schemaOf(reference);
    // The seen column is left out, so its default {} is stored and turns up at the end of each
    // expected row.
    const QString clocks = QStringLiteral(
        "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq) VALUES "
        "('artists', 'a1', 'name', 'h1', 'd1', 1), ('artists', 'a1', 'sort_name', 'h2', 'd1', 2), "
        "('releases', 'r1', 'title', 'h3', 'd2', 7)");
    // Declares the same primary key but no WITHOUT ROWID, so the table has to be rebuilt and its
    // rows copied.
    const QString withRowid = QStringLiteral(
        "CREATE TABLE field_clocks (entity TEXT NOT NULL, row_id TEXT NOT NULL, field TEXT NOT NULL, hlc TEXT NOT NULL, "
        "device TEXT NOT NULL, seq INTEGER NOT NULL, seen TEXT NOT NULL DEFAULT '{}', PRIMARY KEY (entity, row_id, field))");
    struct Case {
        const char *name;
        QStringList statements; // run on a new file before it is opened again
    };
    // The first case changes no layout and shows that rows in a current file survive a second
    // opening; the others remove indexes, replace field_clocks, or do both.
    const QList<Case> cases{
        {"already current", {clocks}},
        {"one release index missing", {clocks, QStringLiteral("DROP INDEX idx_releases_mb_group")}},
        {"both release indexes missing",
         {clocks, QStringLiteral("DROP INDEX idx_releases_mb_group"), QStringLiteral("DROP INDEX idx_releases_discogs_master")}},
        {"field clocks kept with a rowid", {QStringLiteral("DROP TABLE field_clocks"), withRowid, clocks}},
        {"as the first files of this version were left",
         {QStringLiteral("DROP TABLE field_clocks"), withRowid, clocks, QStringLiteral("DROP INDEX idx_releases_mb_group"),
          QStringLiteral("DROP INDEX idx_releases_discogs_master")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenedDatabase opened;
        const QString path = opened.db->filePath();
        // The database lets go of the file before a bare connection changes it. The folder stays
        // in opened, so the file is still there to open again.
        opened.db.reset();
        {
            DatabaseConnection file(path);
            for (const QString &statement : c.statements)
                file.execute(statement);
        }
        opened.db = AppDatabase::open(path);
        EXPECT_EQ(opened.value(QStringLiteral("PRAGMA user_version")).toInt(), 7);
        EXPECT_EQ(schemaOf(opened), current);
        EXPECT_TRUE(keptWithoutRowid(opened, QStringLiteral("field_clocks")));
        QStringList rows;
        // There is no ORDER BY, but the rows were inserted in primary key order, so a scan by key
        // and a scan by insertion give the same list.
        for (const SqlRow &row : opened.select(QStringLiteral("SELECT entity, row_id, field, hlc, device, seq, seen FROM field_clocks")))
            rows.append(row.at(0).toString() + u'|' + row.at(1).toString() + u'|' + row.at(2).toString() + u'|' + row.at(3).toString()
                        + u'|' + row.at(4).toString() + u'|' + row.at(5).toString() + u'|' + row.at(6).toString());
        EXPECT_EQ(rows, QStringList({"artists|a1|name|h1|d1|1|{}", "artists|a1|sort_name|h2|d1|2|{}", "releases|r1|title|h3|d2|7|{}"}));
    }
}

TEST(Migration, ACurrentFileIsOpenedAgainWithoutAWrite)
{
    OpenedDatabase opened;
    const QString path = opened.db->filePath();
    // SQLite raises this number whenever the schema changes, so an object dropped and created
    // again would show even if the final schema were equal.
    const int schemaCookie = opened.value(QStringLiteral("PRAGMA schema_version")).toInt();
    // Closed before hashing, here and again below, so that both hashes are taken of a file no
    // connection holds.
    opened.db.reset();
    const QByteArray before = fileHash(path);

    opened.db = AppDatabase::open(path);
    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA schema_version")).toInt(), schemaCookie);
    opened.db.reset();
    EXPECT_EQ(fileHash(path), before);
}

// The parameter is a schema version above 7, the highest this code opens.
class RefusedVersion : public ::testing::TestWithParam<int> {};

// Files written by builds that numbered their layout changes 8 and 9 are as foreign here as any newer one.
TEST_P(RefusedVersion, AFileOfANewerVersionIsRefusedAndLeftUntouched)
{
    const int version = GetParam();
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("newer.sqlite"));
    {
        // A bare connection writes the version number without any check, and its scope ends before
        // the hash is taken.
        DatabaseConnection connection(path);
        connection.execute(QStringLiteral("CREATE TABLE future (x TEXT)"));
        connection.execute(QStringLiteral("INSERT INTO future VALUES ('kept')"));
        connection.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
    const QByteArray before = fileHash(path);

    // Opening doesn't throw here; the refusal arrives with the first awaited operation, which is
    // why only that stands in the try block.
    auto db = AppDatabase::open(path);
    try {
        await(db->select(QStringLiteral("SELECT x FROM future")));
        FAIL() << "a newer file was opened";
    } catch (const DatabaseError &error) {
        // The message has to name both the file's version and the highest one that can be opened.
        EXPECT_TRUE(error.message().contains(QStringLiteral("schema version %1").arg(version))) << error.what();
        EXPECT_TRUE(error.message().contains(QStringLiteral("up to 7"))) << error.what();
    }
    // Every later operation fails the same way; nothing was written.
    EXPECT_THROW(await(db->getSetting(QStringLiteral("device.id"))), DatabaseError);
    db.reset();
    EXPECT_EQ(fileHash(path), before);
    // A -wal file left beside the database would be a trace of the attempt that the hash of the
    // main file can't show.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

INSTANTIATE_TEST_SUITE_P(Migration, RefusedVersion, ::testing::Values(8, 9, 10));
