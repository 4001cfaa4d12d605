// The schema a new file gets, compared with the statements the table declarations must produce.
#include "database_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Each statement must stand on one line of the data file. Blank lines and lines starting with "--"
// are dropped, and kept lines are not trimmed, so a trailing space there counts as a difference.
QStringList expectedSchema()
{
    QFile file(QStringLiteral(QUORVALE_TEST_DATA_DIR "/schema_v7.sql"));
    // A file that fails to open leaves the list empty, and the size check in the test then fails.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList statements;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().isEmpty() && !line.startsWith("--"))
            statements.append(QString::fromUtf8(line));
    }
    return statements;
}

} // namespace

TEST(Schema, NewFileHoldsExactlyTheDeclaredTablesIndexesAndSearchTable)
{
    OpenedDatabase opened;
    QStringList actual;
    // Rows without sql are SQLite's automatic indexes. The pattern drops the tables the full-text
    // index keeps for itself, but not search_index, which lacks the extra characters. Rowid order
    // means the data file must list statements in the order they are created.
    for (const SqlRow &row : opened.select(QStringLiteral(
             "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'search_index_%' "
             "AND name <> 'sqlite_sequence' ORDER BY rowid")))
        actual.append(row.at(0).toString());
    const QStringList expected = expectedSchema();
    // A fatal check, because the loop below indexes both lists by the same position.
    ASSERT_EQ(actual.size(), expected.size()) << actual.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual.at(i).toStdString(), expected.at(i).toStdString());
}

TEST(Schema, NewFileHasVersionSevenAndItsPragmas)
{
    OpenedDatabase opened;
    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA user_version")).toInt(), 7);
    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA synchronous")).toInt(), 1); // NORMAL
    EXPECT_EQ(opened.value(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
}

TEST(Schema, ColumnsByTableCoversTheTwentyOneTablesButNotTheSearchIndex)
{
    OpenedDatabase opened;
    const auto &columns = opened.db->columnsByTable();
    EXPECT_EQ(columns.size(), 21);
    EXPECT_FALSE(columns.contains(QStringLiteral("search_index")));
    EXPECT_EQ(columns.value(QStringLiteral("app_settings")), (QSet<QString>{QStringLiteral("key"), QStringLiteral("value")}));
    EXPECT_TRUE(columns.value(QStringLiteral("editions")).contains(QStringLiteral("market_checked_at")));
}
