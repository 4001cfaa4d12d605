// Transactions on the database thread, savepoints, and the table-change notices watchers receive.
#include "database_test_support.h"

#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Records each notice as its own set, so tests can check both how many arrived and which tables
// each named. The connection captures this, so an instance must not be copied or moved.
struct Notices {
    QList<QSet<QString>> received;

    explicit Notices(AppDatabase &db)
    {
        QObject::connect(&db, &AppDatabase::tablesChanged, &db,
                         [this](const QSet<QString> &tables) { received.append(tables); });
    }
};

void addSetting(DatabaseConnection &c, const QString &key)
{
    c.insertOrUpdate(SettingRow{key, QStringLiteral("v")});
}

// Writes to a second table, which lets a test see whether a notice names the right tables.
void addConflict(DatabaseConnection &c)
{
    SyncConflictsCompanion conflict = SyncConflictsCompanion::insert(QStringLiteral("copies"), QStringLiteral("r"),
                                                                     QStringLiteral("notes"), QStringLiteral("a"),
                                                                     QStringLiteral("b"), 1);
    c.insert(conflict);
}

// Sorted by key, so expected lists are alphabetical and do not follow the order of writing.
QStringList keys(OpenedDatabase &opened)
{
    QStringList list;
    for (const SqlRow &row : opened.select(QStringLiteral("SELECT key FROM app_settings ORDER BY key")))
        list.append(row.at(0).toString());
    return list;
}

} // namespace

TEST(Transactions, AWriteInsideATransactionNotifiesOnceAfterCommit)
{
    OpenedDatabase opened;
    Notices notices(*opened.db);
    await(opened.db->transaction([](DatabaseConnection &c) {
        addSetting(c, QStringLiteral("a"));
        addSetting(c, QStringLiteral("b"));
        addConflict(c);
    }));
    // Notices arrive through the event loop and may still be pending when await returns. Without
    // this call the count could be read too early.
    processEvents();
    ASSERT_EQ(notices.received.size(), 1);
    EXPECT_EQ(notices.received.first(), (QSet<QString>{QStringLiteral("app_settings"), QStringLiteral("sync_conflicts")}));
}

TEST(Transactions, ARolledBackTransactionWritesNothingAndNeverNotifies)
{
    OpenedDatabase opened;
    Notices notices(*opened.db);
    // The exception leaves the body, rolls the transaction back and comes out of await with its
    // own type.
    EXPECT_THROW(await(opened.db->transaction([](DatabaseConnection &c) {
                     addSetting(c, QStringLiteral("a"));
                     throw std::runtime_error("body failed");
                 })),
                 std::runtime_error);
    // Gives a wrong notice the chance to arrive; without it the empty list would prove little.
    processEvents();
    EXPECT_TRUE(notices.received.isEmpty());
    EXPECT_TRUE(keys(opened).isEmpty());
}

TEST(Transactions, ASavepointRolledBackInsideTheOuterTransactionKeepsTheOuterWork)
{
    OpenedDatabase opened;
    Notices notices(*opened.db);
    await(opened.db->transaction([](DatabaseConnection &c) {
        addSetting(c, QStringLiteral("outer"));
        // The failure is caught inside the outer body. If it escaped, the outer transaction would
        // be rolled back as well.
        try {
            c.transaction([](DatabaseConnection &inner) {
                addSetting(inner, QStringLiteral("inner"));
                // Only the failed savepoint touches sync_conflicts, so that table must be absent
                // from the notice sent after the outer commit.
                addConflict(inner);
                throw std::runtime_error("inner failed");
            });
        } catch (const std::runtime_error &) {
        }
        c.transaction([](DatabaseConnection &inner) { addSetting(inner, QStringLiteral("second")); });
        // Depth 1 means just the outer transaction is open: the failed savepoint was closed as
        // properly as the successful one.
        EXPECT_EQ(c.transactionDepth(), 1);
    }));
    processEvents();
    EXPECT_EQ(keys(opened), (QStringList{QStringLiteral("outer"), QStringLiteral("second")}));
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM sync_conflicts")).toInt(), 0);
    ASSERT_EQ(notices.received.size(), 1);
    EXPECT_EQ(notices.received.first(), QSet<QString>{QStringLiteral("app_settings")});
}

TEST(Transactions, OtherRequestsWaitUntilTheTransactionEnds)
{
    OpenedDatabase opened;
    // Not awaited yet, so that the count below is requested while this is queued or running.
    auto writer = opened.db->transaction([](DatabaseConnection &c) {
        addSetting(c, QStringLiteral("a"));
        // Holds the transaction open between its two writes, giving a read that slipped in time to
        // see a single row.
        QThread::msleep(50);
        addSetting(c, QStringLiteral("b"));
    });
    // Issued while the transaction runs: sees both rows or neither, never one.
    const QVariant seen = opened.value(QStringLiteral("SELECT count(*) FROM app_settings"));
    await(std::move(writer));
    EXPECT_EQ(seen.toInt(), 2);
}

TEST(Transactions, AWriteWaitsWhileAnotherProgramWritesInsteadOfFailing)
{
    OpenedDatabase opened;
    // Waiting for this write makes sure the file and its table exist before the second connection
    // opens them.
    await(opened.db->setSetting(QStringLiteral("first"), QStringLiteral("v")));
    // Another program (the sqlite3 shell, a backup tool) holds the write lock for a moment.
    sqlite3 *other = nullptr;
    // Uses the SQLite library directly, because AppDatabase::open on the same path would hand back
    // the shared connection and no lock conflict could arise.
    ASSERT_EQ(sqlite3_open(opened.db->filePath().toUtf8().constData(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, before the insert.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO app_settings VALUES ('theirs', 'v')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The commit needs its own thread, as the test thread is blocked in await below until the lock
    // is free.
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Reads first, then writes: it waits for the lock, and then sees the other program's row.
    const qint64 seen = await(opened.db->transaction([](DatabaseConnection &c) {
        const qint64 count = c.selectValue(QStringLiteral("SELECT COUNT(*) FROM app_settings")).toLongLong();
        addSetting(c, QStringLiteral("ours"));
        return count;
    }));
    // The thread uses the handle, so it must end before the handle is closed.
    releaser.join();
    sqlite3_close(other);
    // The key "first" and the other program's "theirs"; "ours" is written after the count.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(keys(opened), QStringList({"first", "ours", "theirs"}));
}

TEST(Transactions, StatementsOutsideATransactionNotifyEachAndCustomStatementsNotifyWhenTold)
{
    OpenedDatabase opened;
    Notices notices(*opened.db);
    int watched = 0;
    // Watches one table of the two announced below, so it must fire once, not twice.
    opened.db->watch({QStringLiteral("refresh_log")}, opened.db.get(), [&watched] { ++watched; });
    // The last argument names the changed tables. Custom SQL is not examined for them, as the
    // unannounced DELETE below shows.
    await(opened.db->execute(QStringLiteral("INSERT INTO refresh_log VALUES ('e', 1, 'complete')"), {},
                             {QStringLiteral("refresh_log")}));
    await(opened.db->execute(QStringLiteral("DELETE FROM app_settings"))); // nobody told: no notice
    opened.db->notifyUpdates({QStringLiteral("copies")});
    await(opened.db->select(QStringLiteral("SELECT 1")));
    processEvents();
    EXPECT_EQ(notices.received, (QList<QSet<QString>>{{QStringLiteral("refresh_log")}, {QStringLiteral("copies")}}));
    EXPECT_EQ(watched, 1);
}

TEST(Transactions, ValuesAreBoundNeverSpliced)
{
    OpenedDatabase opened;
    // Spliced into a quoted literal, this would close it and run the DROP. Used as both key and
    // value, it tests each binding.
    const QString hostile = QStringLiteral("x'); DROP TABLE copies; --");
    await(opened.db->setSetting(hostile, hostile));
    EXPECT_EQ(await(opened.db->getSetting(hostile)), hostile);
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'copies'")).toInt(), 1);
    // SQL text holding a second statement is refused with an error, and the table is still there
    // afterwards.
    EXPECT_THROW(await(opened.db->execute(QStringLiteral("SELECT 1; DROP TABLE copies"))), DatabaseError);
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'copies'")).toInt(), 1);
}

TEST(Settings, StoreReplaceRemoveAndKeepEmptyText)
{
    OpenedDatabase opened;
    Notices notices(*opened.db);
    const QString key = QStringLiteral("location.lastCompartment");
    EXPECT_EQ(await(opened.db->getSetting(key)), std::nullopt);
    await(opened.db->setSetting(key, QStringLiteral("v")));
    EXPECT_EQ(await(opened.db->getSetting(key)), QStringLiteral("v"));
    await(opened.db->setSetting(key, QStringLiteral("w")));
    EXPECT_EQ(await(opened.db->getSetting(key)), QStringLiteral("w"));
    EXPECT_EQ(opened.value(QStringLiteral("SELECT count(*) FROM app_settings")).toInt(), 1);
    // An empty text is stored as a value. Only nullopt removes the key, so the two must not be
    // merged.
    await(opened.db->setSetting(key, QString()));
    EXPECT_EQ(await(opened.db->getSetting(key)), QString());
    await(opened.db->setSetting(key, std::nullopt));
    EXPECT_EQ(await(opened.db->getSetting(key)), std::nullopt);
    await(opened.db->setSetting(key, std::nullopt)); // removing a missing key does nothing
    processEvents();
    // Four calls change something: two values, the empty text and the first removal. Whether
    // removing a missing key sends a notice is left open, hence at least four.
    EXPECT_GE(notices.received.size(), 4);
    for (const QSet<QString> &tables : notices.received)
        EXPECT_EQ(tables, QSet<QString>{QStringLiteral("app_settings")});
}

TEST(Opening, TheSameFileOpenedTwiceSharesOneConnection)
{
    OpenedDatabase opened;
    // The first handle is still alive here, so opening the path again must return that same
    // object.
    const auto again = AppDatabase::open(opened.db->filePath());
    EXPECT_EQ(again.get(), opened.db.get());
}

TEST(Opening, AFileThatIsNotADatabaseFailsEveryOperation)
{
    TestFolder folder;
    const QString path = folder.file(QStringLiteral("junk.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    // Opening does not throw for a bad file; the error appears when an operation is awaited.
    const auto db = AppDatabase::open(path);
    EXPECT_THROW(await(db->getSetting(QStringLiteral("k"))), DatabaseError);
    // Asked twice on purpose: the failure must last and not give way to a half-opened connection
    // on the second call.
    EXPECT_THROW(await(db->getSetting(QStringLiteral("k"))), DatabaseError);
}
