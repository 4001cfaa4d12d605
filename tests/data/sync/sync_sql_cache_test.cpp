// Kept statement texts: one per statement shape, table and column list, whatever was asked before.
#include "data/sync/sync_sql.h"

#include <gtest/gtest.h>

using namespace quorvale;

TEST(SyncSqlCacheTest, EachShapeTableAndColumnListKeepsItsOwnText)
{
    enum Shape { Select, Insert, Update };
    struct Case {
        Shape shape;
        QString table;
        QStringList columns;
        QString sql;
    };
    // The cases differ in shape, table, number of columns or just column order, so a key that
    // leaves one of these out returns another case's text. Order counts because values are bound
    // by position. An empty list selects id, which keeps the statement valid and still shows
    // whether the row exists. The id is bound first in an insert but last in an update.
    const QList<Case> cases = {
        {Select, "copies", {"position"}, R"(SELECT "position" FROM "copies" WHERE id = ?)"},
        {Select, "copies", {}, R"(SELECT "id" FROM "copies" WHERE id = ?)"},
        {Select, "copies", {"position", "notes"}, R"(SELECT "position", "notes" FROM "copies" WHERE id = ?)"},
        {Select, "copies", {"notes", "position"}, R"(SELECT "notes", "position" FROM "copies" WHERE id = ?)"},
        {Select, "images", {"position"}, R"(SELECT "position" FROM "images" WHERE id = ?)"},
        {Update, "copies", {"position"}, R"(UPDATE "copies" SET "position" = ? WHERE id = ?)"},
        {Update, "copies", {"position", "updated_at"},
         R"(UPDATE "copies" SET "position" = ?, "updated_at" = ? WHERE id = ?)"},
        {Update, "images", {"position", "updated_at"},
         R"(UPDATE "images" SET "position" = ?, "updated_at" = ? WHERE id = ?)"},
        {Insert, "copies", {"position"}, R"(INSERT INTO "copies" ("id", "position") VALUES (?, ?))"},
        {Insert, "copies", {"position", "updated_at"},
         R"(INSERT INTO "copies" ("id", "position", "updated_at") VALUES (?, ?, ?))"},
    };
    // One cache serves all cases; a fresh one for each could never return a text kept for another.
    SyncSqlCache cache;
    const auto ask = [&](const Case &c) {
        ColumnValues values;
        // The value 1 is arbitrary: the texts hold only placeholders, so just the column names
        // matter.
        for (const QString &column : c.columns)
            values.append({column, 1});
        switch (c.shape) {
        case Select:
            return cache.selectRow(c.table, c.columns);
        case Insert:
            return cache.insertRow(c.table, values);
        case Update:
            return cache.updateRow(c.table, values);
        }
        return QString();
    };
    // Twice over, the second time backwards: every text is asked for both when it is new and
    // after all the others are kept.
    for (const Case &c : cases)
        EXPECT_EQ(ask(c), c.sql) << c.sql.toStdString();
    // Going backwards, each text is asked for after a different neighbour than in the first pass,
    // so a cache that remembers only its latest answer fails too.
    for (auto c = cases.crbegin(); c != cases.crend(); ++c)
        EXPECT_EQ(ask(*c), c->sql) << c->sql.toStdString();
}
