// Notices name the values watched columns held in the changed rows, before and after the change.
#include "database_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Collects the notices in order of arrival. Only the value column of app_settings is watched for
// keys, while changes are reported for both tables, so sync_cursors can serve as the table whose
// values are not known.
struct KeyNotices : OpenedDatabase {
    QList<ChangedKeys> received;
    // Declared after received and therefore destroyed before the list the callback appends to.
    QObject context;

    KeyNotices()
    {
        db->watchKeys(QStringLiteral("app_settings"), {QStringLiteral("value")});
        db->watchChanges({QStringLiteral("app_settings"), QStringLiteral("sync_cursors")}, &context,
                         [this](const QSet<QString> &, const ChangedKeys &keys) { received.append(keys); });
    }

    // Waits for the write only. Its notice may arrive later, so tests let events run before they
    // look at received.
    void run(const QString &sql, const QVariantList &args = {})
    {
        await(db->execute(sql, args, {QStringLiteral("app_settings")}));
    }
    // Needs at least one notice, as last() must not be called on an empty list.
    QSet<QString> values() const { return received.last().values(QStringLiteral("app_settings"), QStringLiteral("value")); }
};

} // namespace

TEST(ChangedKeys, WritesNameOldAndNewValuesOfWatchedColumns)
{
    KeyNotices n;
    n.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', 'first')"));
    n.run(QStringLiteral("UPDATE app_settings SET value = 'second' WHERE key = 'k'"));
    n.run(QStringLiteral("DELETE FROM app_settings"));
    processEvents();
    // Three separate writes give three notices; they are not merged into one.
    ASSERT_EQ(n.received.size(), 3);
    EXPECT_EQ(n.received[0].values(QStringLiteral("app_settings"), QStringLiteral("value")), QSet<QString>{"first"});
    // An update names both values, since a reader showing rows with "first" is affected as much as
    // one showing "second".
    EXPECT_EQ(n.received[1].values(QStringLiteral("app_settings"), QStringLiteral("value")), (QSet<QString>{"first", "second"}));
    // A delete of every row is still seen row by row.
    EXPECT_EQ(n.received[2].values(QStringLiteral("app_settings"), QStringLiteral("value")), QSet<QString>{"second"});
    for (const ChangedKeys &keys : n.received)
        EXPECT_TRUE(keys.knows(QStringLiteral("app_settings")));
}

TEST(ChangedKeys, ATransactionNamesItsRowsOnceAndARollbackNothing)
{
    KeyNotices n;
    // The exception thrown inside the work must reach the awaiting caller with its type, after the
    // insert has been undone.
    EXPECT_THROW(await(n.db->transaction([](DatabaseConnection &c) {
                     c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('a', 'gone')"), {},
                               {QStringLiteral("app_settings")});
                     throw std::runtime_error("abandoned");
                 })),
                 std::runtime_error);
    await(n.db->transaction([](DatabaseConnection &c) {
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('b', 'kept')"), {}, {QStringLiteral("app_settings")});
        c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('c', 'also')"), {}, {QStringLiteral("app_settings")});
    }));
    processEvents();
    // One notice covers both inserts. A second one would mean that the abandoned transaction had
    // reported its row.
    ASSERT_EQ(n.received.size(), 1);
    EXPECT_EQ(n.values(), (QSet<QString>{"kept", "also"}));
}

TEST(ChangedKeys, TablesWhoseRowsWereNotAllSeenAreUnknown)
{
    KeyNotices n;
    // Not watched.
    await(n.db->execute(QStringLiteral("INSERT INTO sync_cursors (device, last_seq) VALUES ('d', 1)"), {},
                        {QStringLiteral("sync_cursors")}));
    // Waiting for each notice before the next change keeps the order of received certain, as the
    // checks below go by index.
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.received.size() == 1; }));
    // Named by hand, for writes made elsewhere.
    n.db->notifyUpdates({QStringLiteral("app_settings")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.received.size() == 2; }));
    // Emitted by someone else.
    emit n.db->tablesChanged({QStringLiteral("app_settings")});
    // No waiting here: a direct emit has called the callback by the time it returns.
    ASSERT_EQ(n.received.size(), 3);
    EXPECT_FALSE(n.received[0].knows(QStringLiteral("sync_cursors")));
    EXPECT_FALSE(n.received[1].knows(QStringLiteral("app_settings")));
    EXPECT_FALSE(n.received[2].knows(QStringLiteral("app_settings")));

    // Merged with a notice that knew it, a table stays unknown.
    ChangedKeys merged = n.received[1];
    n.run(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('k', 'v')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.received.size() == 4; }));
    // If the known side won, a reader would trust the single value "v" and miss the rows changed
    // under the notice that could not name them.
    merged.merge(n.received.last());
    EXPECT_TRUE(n.received.last().knows(QStringLiteral("app_settings")));
    EXPECT_FALSE(merged.knows(QStringLiteral("app_settings")));
}
