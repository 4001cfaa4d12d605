// The connection's reuse of prepared statements: what a reused statement binds and reads.
#include "database_test_support.h"

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

TEST(Statements, AReusedSelectReadsTheColumnsOfTheCurrentSchema)
{
    OpenedDatabase opened;
    // The same text is run before and after the schema change, which is what lets the connection
    // reuse its prepared statement.
    const QString all = QStringLiteral("SELECT * FROM t");
    await(opened.db->run([&all](DatabaseConnection &c) {
        c.execute(QStringLiteral("CREATE TABLE t (a TEXT)"));
        c.execute(QStringLiteral("INSERT INTO t VALUES ('x')"));
        EXPECT_EQ(c.select(all).first().columnNames(), QStringList{QStringLiteral("a")});
        c.execute(QStringLiteral("ALTER TABLE t ADD COLUMN b INTEGER DEFAULT 7"));
        // SQLite recompiles an outdated statement when it is stepped. Column names or a count kept
        // from the first run would still list a alone and lose b.
        const SqlRows rows = c.select(all);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().columnNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(rows.first().value(QStringLiteral("b")).toLongLong(), 7);
    }));
}

TEST(Statements, BoundTextsReachSQLiteIntactWhateverTheirNumberAndLength)
{
    OpenedDatabase opened;
    // A null text, an empty one, characters beyond ASCII with an emoji that takes two UTF-16
    // units, and a long one. With the twenty below that makes 24 values.
    QVariantList texts{QString(), QStringLiteral(""), QStringLiteral("Björk – ビョーク 🎵"), QString(5000, u'z')};
    QStringList marks;
    for (int i = 0; i < 20; ++i)
        texts.append(QStringLiteral("text %1").arg(i));
    for (qsizetype i = 0; i < texts.size(); ++i)
        marks.append(QStringLiteral("?"));
    // One question mark per text, so the value bound at position i must come back in column i.
    const SqlRows rows = opened.select(QStringLiteral("SELECT ") + marks.join(QLatin1String(", ")), texts);
    ASSERT_EQ(rows.size(), 1);
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(rows.first().at(int(i)), texts.at(i)) << i;
}
