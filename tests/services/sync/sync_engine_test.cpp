// Sync runs between devices through a shared folder: what a run writes, what it reads and merges,
// and how one bad item is kept from blocking the rest.
#include "core/gzip.h"
#include "services/sync/sync_storage.h"
#include "sync_fixture.h"

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString A = QStringLiteral("aaaa0000aaaa0000");
const QString B = QStringLiteral("bbbb0000bbbb0000");
const QString C = QStringLiteral("cccc0000cccc0000");
const QString D = QStringLiteral("dddd0000dddd0000");
const QString X = QStringLiteral("0195f3a2-b4c6-7d8e-9f01-23456789abcd"); // a restored device's new id

// `count` changes: new releases r<first>... titled by their number.
void writeReleases(SyncPeer &peer, int count, int first = 0)
{
    await(peer.device.writer.run([&](SyncTransaction &t) {
        for (int i = first; i < first + count; ++i)
            t.writeFields(QStringLiteral("releases"), QStringLiteral("r%1").arg(i, 5, 10, QLatin1Char('0')),
                          {{QStringLiteral("title"), QStringLiteral("Title %1").arg(i)}});
    }));
}

QString title(SyncPeer &peer, const QString &release)
{
    return peer.device.rows(QStringLiteral("SELECT title FROM releases WHERE id = ?"), {release}).value(0);
}

qint64 cursor(SyncPeer &peer, const QString &device)
{
    return peer.device.cursorFor(device);
}

QStringList changeFiles(const SharedStorage &storage, const QString &device)
{
    QStringList names = QDir(storage.path(SyncStorage::changeFolderPath(device))).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

// Forwards to a real transport and lets a test act after a listing or before a read.
struct HookedTransport : SyncTransport {
    std::shared_ptr<SyncTransport> inner;
    std::function<void(const QString &path)> afterList;
    std::function<void(const QString &path)> beforeRead;
    std::function<void(const QString &path)> beforeWrite;

    explicit HookedTransport(std::shared_ptr<SyncTransport> wrapped) : inner(std::move(wrapped)) {}
    QCoro::Task<std::optional<QByteArray>> read(QString path) override
    {
        if (beforeRead)
            beforeRead(path);
        co_return co_await inner->read(path);
    }
    QCoro::Task<void> ensureDir(QString path) override { co_await inner->ensureDir(path); }
    QCoro::Task<void> write(QString path, QByteArray bytes) override
    {
        if (beforeWrite)
            beforeWrite(path);
        co_await inner->write(path, bytes);
    }
    QCoro::Task<void> test() override { co_await inner->test(); }
    QCoro::Task<QList<RemoteEntry>> list(QString path) override
    {
        QList<RemoteEntry> entries = co_await inner->list(path);
        if (afterList)
            afterList(path);
        co_return entries;
    }
};

// Every case runs on both kinds of storage.
class SyncEngineTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override
    {
        if (const QString why = storage.unavailable(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // The peer's transports: each reaches the storage through `hooked`.
    SyncPeer::TransportFactory through(const std::shared_ptr<HookedTransport> &hooked) const
    {
        return [this, hooked] {
            hooked->inner = storage.transport()();
            return hooked;
        };
    }

    SharedStorage storage{GetParam()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Storages, SyncEngineTest,
                         ::testing::Values(SharedStorage::folderKind, SharedStorage::webdavKind),
                         [](const auto &info) { return info.param.toStdString(); });

TEST_P(SyncEngineTest, EmptyStorageGetsItsLayoutAndAnIdleRunMovesNothing)
{
    SyncPeer a(A, storage.transport());
    QStringList steps;
    SyncEngine engine = a.engine();
    const SyncReport report = await(engine.sync([&](const QString &step) { steps.append(step); }));

    EXPECT_EQ(report, SyncReport{});
    EXPECT_EQ(steps, (QStringList{QString::fromUtf8("Connecting …"), QString::fromUtf8("Uploading images …"),
                                  QString::fromUtf8("Sending changes …"), QString::fromUtf8("Receiving changes …"),
                                  QString::fromUtf8("Downloading images …")}));
    EXPECT_EQ(storage.files(), (QStringList{"devices/" + A + ".json", "format.json"}));
    EXPECT_TRUE(QFileInfo(storage.path("changes/" + A)).isDir());
    EXPECT_TRUE(QFileInfo(storage.path("blobs")).isDir());
    EXPECT_EQ(readFile(storage.path("format.json")), QByteArray(R"({"format":1,"app":"Quorvale"})"));
    EXPECT_EQ(readFile(storage.path("devices/" + A + ".json")),
              QByteArray(R"({"id":")" + A.toUtf8()
                         + R"(","name":"Device aaaa0000aaaa0000","platform":"linux","lastSync":"2026-06-09T10:13:20.123Z"})"));

    EXPECT_EQ(a.sync(), SyncReport{});
    EXPECT_EQ(storage.files(), (QStringList{"devices/" + A + ".json", "format.json"}));
}

TEST_P(SyncEngineTest, PushWritesFilesOfFiveHundredAndRefillsWhatTheStorageLost)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    writeReleases(a, 1234);
    EXPECT_EQ(a.pending(), 1234);

    EXPECT_EQ(a.sync().pushed, 1234);
    EXPECT_EQ(changeFiles(storage, A), (QStringList{"000000000001-000000000500.json.gz", "000000000501-000000001000.json.gz",
                                                    "000000001001-000000001234.json.gz"}));
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "1234");
    EXPECT_EQ(a.pending(), 0);
    EXPECT_EQ(a.sync().pushed, 0);

    // A file lost from the storage is written again, alone; a new storage gets everything.
    QFile::remove(storage.path("changes/" + A + "/000000000501-000000001000.json.gz"));
    EXPECT_EQ(a.sync().pushed, 500);
    EXPECT_EQ(changeFiles(storage, A).size(), 3);
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "1234");

    const SyncReport received = b.sync();
    EXPECT_EQ(received.pulled, 1234);
    EXPECT_EQ(cursor(b, A), 1234);
    EXPECT_EQ(b.device.synchronisedTables(), a.device.synchronisedTables());

    SharedStorage fresh(GetParam());
    a.makeTransport = fresh.transport();
    EXPECT_EQ(a.sync().pushed, 1234);
    EXPECT_EQ(changeFiles(fresh, A).size(), 3);
}

TEST_P(SyncEngineTest, ALongPushSendsItsFilesInOrderAndTheChangesRecordedMeanwhile)
{
    auto hooked = std::make_shared<HookedTransport>(nullptr);
    SyncPeer a(A, through(hooked));
    SyncPeer b(B, storage.transport());
    writeReleases(a, 6000);
    // Ten more changes are recorded once the first file is on its way, while later files are
    // already being made.
    QStringList sent;
    std::optional<QCoro::Task<void>> meanwhile;
    hooked->beforeWrite = [&](const QString &path) {
        if (!path.startsWith(QStringLiteral("changes/")))
            return;
        sent.append(path.section(QLatin1Char('/'), -1));
        if (!meanwhile) {
            meanwhile.emplace(a.device.writer.run([](SyncTransaction &t) {
                for (int i = 0; i < 10; ++i)
                    t.writeFields(QStringLiteral("releases"), QStringLiteral("late%1").arg(i), {{QStringLiteral("title"), QStringLiteral("Late")}});
            }));
        }
    };

    EXPECT_EQ(a.sync().pushed, 6010);
    ASSERT_TRUE(meanwhile);
    await(std::move(*meanwhile));
    QStringList expected;
    for (qint64 first = 1; first <= 6000; first += 500)
        expected.append(SyncStorage::changeFileName(first, first + 499));
    expected.append(SyncStorage::changeFileName(6001, 6010));
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(changeFiles(storage, A), expected);
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "6010");

    EXPECT_EQ(b.sync().pulled, 6010);
    EXPECT_EQ(b.device.synchronisedTables(), a.device.synchronisedTables());
}

TEST_P(SyncEngineTest, APushStoppedAtAFileKeepsWhatWentBeforeItAndResumesThere)
{
    auto hooked = std::make_shared<HookedTransport>(nullptr);
    SyncPeer a(A, through(hooked));
    SyncPeer b(B, storage.transport());
    writeReleases(a, 1600);
    const QString second = SyncStorage::changeFileName(501, 1000);
    bool refuse = true;
    hooked->beforeWrite = [&](const QString &path) {
        if (refuse && path.endsWith(second))
            throw SyncTransportException(QStringLiteral("refused"));
    };

    EXPECT_THROW(a.sync(), SyncTransportException);
    // The file before the refused one landed and is marked as pushed; none after it landed.
    QStringList landed;
    for (const QString &name : changeFiles(storage, A))
        if (!name.startsWith(QLatin1Char('.')))
            landed.append(name);
    EXPECT_EQ(landed, QStringList{SyncStorage::changeFileName(1, 500)});
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "500");
    EXPECT_EQ(a.pending(), 1100);
    EXPECT_EQ(b.sync().pulled, 500);

    refuse = false;
    EXPECT_EQ(a.sync().pushed, 1100);
    EXPECT_EQ(a.setting(QStringLiteral("sync.lastPushedSeq")), "1600");
    EXPECT_EQ(b.sync().pulled, 1100);
    EXPECT_EQ(b.device.synchronisedTables(), a.device.synchronisedTables());
}

TEST_P(SyncEngineTest, ReceivedChangesMergeInSlicesOfAThousandWithTheirCursors)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    SyncPeer c(C, storage.transport());
    writeReleases(a, 2400);
    a.sync();
    c.device.wall = 5000;
    writeReleases(c, 100, 5000);
    c.sync();

    int commits = 0;
    b.device.db->watch({QStringLiteral("releases")}, b.device.db.get(), [&] { ++commits; });
    const SyncReport report = b.sync();
    processEvents();
    EXPECT_EQ(report.pulled, 2500);
    EXPECT_EQ(commits, 3);
    EXPECT_EQ(cursor(b, A), 2400);
    EXPECT_EQ(cursor(b, C), 100);
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT device_name FROM sync_cursors ORDER BY device")),
              (QStringList{"Device " + A, "Device " + C}));

    // Entries at or below the cursor, repeated in a longer file with the same start, are not taken again.
    writeReleases(a, 10, 9000);
    a.sync();
    const QString longer = storage.path("changes/" + A + "/000000002401-000000002410.json.gz");
    QFile::copy(longer, storage.path("changes/" + A + "/000000002401-000000002405.json.gz"));
    QFile::copy(storage.path("changes/" + A + "/000000000001-000000000500.json.gz"),
                storage.path("changes/" + A + "/000000000001-000000002410.json.gz"));
    EXPECT_EQ(b.sync().pulled, 10);
    EXPECT_EQ(cursor(b, A), 2410);
}

// The merge widens the connection's page cache and checkpoint interval for itself only: after a run
// that merged, and after one that merged and then failed, the connection is as it was.
TEST_P(SyncEngineTest, AMergeGivesBackTheConnectionSettingsItWidened)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    SyncPeer c(C, storage.transport());
    auto settings = [&b] {
        return b.device.rows(QStringLiteral("PRAGMA cache_size")) + b.device.rows(QStringLiteral("PRAGMA wal_autocheckpoint"));
    };
    const QStringList before = settings();
    ASSERT_EQ(before.size(), 2);
    writeReleases(a, 1200);
    a.sync();
    EXPECT_EQ(b.sync().pulled, 1200);
    EXPECT_EQ(settings(), before);

    c.device.wall = 5000;
    writeReleases(c, 3, 5000);
    c.sync();
    writeReleases(a, 2, 9000);
    a.sync();
    const QString broken = storage.path("changes/" + A + "/000000001201-000000001202.json.gz");
    const QByteArray whole = readFile(broken);
    writeFile(broken, whole.left(whole.size() / 2));
    EXPECT_THROW(b.sync(), std::runtime_error);
    EXPECT_EQ(cursor(b, C), 3);
    EXPECT_EQ(settings(), before);
}

TEST_P(SyncEngineTest, AFileBeyondAHoleWaitsWithItsSuccessors)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    writeReleases(a, 1200);
    a.sync();
    // The folder delivered the second and third file before the first.
    const QString first = storage.path("changes/" + A + "/000000000001-000000000500.json.gz");
    const QString aside = storage.path("late.json.gz.part");
    QFile::rename(first, aside);
    EXPECT_EQ(b.sync().pulled, 0);
    EXPECT_EQ(cursor(b, A), 0);

    QFile::rename(aside, first);
    EXPECT_EQ(b.sync().pulled, 1200);
    EXPECT_EQ(cursor(b, A), 1200);
}

TEST_P(SyncEngineTest, ARestoredDevicesResentHistoryIsSkippedWithoutConflicts)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    writeReleases(a, 3);
    a.sync();
    b.sync();
    b.device.wall = 9000;
    b.device.write(QStringLiteral("releases"), QStringLiteral("r00000"), {{QStringLiteral("title"), QStringLiteral("B's")}});

    // X is A restored from a backup under a new id: its log holds A's history with A's stamps, and
    // one entry stamped by B as well (history B had sent before).
    SyncPeer x(X, storage.transport());
    for (const QString &line : a.device.changeLog()) {
        const QStringList cells = line.split(QLatin1Char('|'));
        await(x.device.db->execute(QStringLiteral("INSERT INTO change_log (seq, entity, row_id, fields, hlc, seen) "
                                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                                   {cells[0].toLongLong(), cells[1], cells[2], cells[3], cells[4], cells[5]}));
    }
    await(x.device.db->execute(QStringLiteral("INSERT INTO change_log (seq, entity, row_id, fields, hlc, seen) "
                                              "VALUES (4, 'releases', 'r00001', '{\"title\":\"ghost\"}', ?, '{}')"),
                               {stamp(500, 0, B)}));
    EXPECT_EQ(x.sync().pushed, 4);
    EXPECT_EQ(changeFiles(storage, X), QStringList{"000000000001-000000000004.json.gz"});

    const SyncReport report = b.sync();
    EXPECT_EQ(report.pulled, 0);
    EXPECT_EQ(report.conflicts, 0);
    EXPECT_TRUE(b.device.conflicts().isEmpty());
    EXPECT_EQ(cursor(b, X), 4);
    EXPECT_EQ(title(b, QStringLiteral("r00000")), "B's");
    EXPECT_EQ(title(b, QStringLiteral("r00001")), "Title 1");
    EXPECT_EQ(b.sync().pulled, 0); // read once
}

TEST_P(SyncEngineTest, APushedFileHoldsTheBytesOfItsLogRowsWhateverTheyStore)
{
    // The push reads the log's texts as stored; the file must still be the one the row records
    // give, also for texts SQLite holds in another form than UTF-8 text.
    SyncPeer a(A, storage.transport());
    const QStringList rows{
        QStringLiteral("'releases', 'r-\u00fc\u65e5', '{\"title\": \"Caf\u00e9\"}'"), // stored spacing, non-ASCII
        QStringLiteral("'copies', 42, '{\"n\":1}'"),                                        // a number in a text column
        QStringLiteral("'copies', CAST(x'6964ff' AS TEXT), '{}'"),                           // bytes that are not UTF-8
        QStringLiteral("'copies', CAST(x'efbbbf6964' AS TEXT), '{}'"),                       // a leading byte order mark
        QStringLiteral("CAST(x'636f70696573' AS BLOB), 'id-5', '{}'"),                       // bytes, not text
    };
    for (qsizetype i = 0; i < rows.size(); ++i)
        await(a.device.db->execute(QStringLiteral("INSERT INTO change_log (seq, entity, row_id, fields, hlc, seen) VALUES (%1, %2, ?, '{}')")
                                       .arg(i + 1)
                                       .arg(rows.at(i)),
                                   {stamp(100 + i, 0, A)}));
    EXPECT_EQ(a.sync().pushed, rows.size());
    const QList<ChangeLogRow> logged = await(a.device.db->run([](DatabaseConnection &c) {
        return c.selectRows<ChangeLogTable>(QStringLiteral("ORDER BY seq"));
    }));
    QFile written(storage.path(SyncStorage::changeFolderPath(A) + QStringLiteral("/000000000001-000000000005.json.gz")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(Gzip::decompress(written.readAll()), Gzip::decompress(SyncStorage::changeFile(A, logged)));
}

TEST_P(SyncEngineTest, ARunWaitsOutARestoreAndSpeaksOnlyForTheStoredIdentity)
{
    SyncPeer a(A, storage.transport());
    writeReleases(a, 2);
    await(a.device.db->setSetting(QStringLiteral("device.id"), A));

    // A restore under way gives the device X's identity; a run asked for meanwhile waits for it and
    // then registers and pushes as X, never as A.
    std::optional<SyncGate::Pass> restoring = await(a.device.writer.gate().closeForRestore());
    SyncEngine engine = a.engine();
    auto run = engine.sync();
    QCoreApplication::processEvents();
    EXPECT_TRUE(storage.files().isEmpty());
    await(a.device.db->run([&](DatabaseConnection &c) { a.device.writer.adoptDevice(c, X); }));
    await(a.device.db->setSetting(QStringLiteral("device.id"), X));
    restoring.reset();
    EXPECT_EQ(await(std::move(run)).pushed, 2);
    EXPECT_EQ(storage.files(), (QStringList{"changes/" + X + "/000000000001-000000000002.json.gz",
                                            "devices/" + X + ".json", "format.json"}));

    // A stored identity the writer does not hold stops the run before it touches the storage.
    await(a.device.db->setSetting(QStringLiteral("device.id"), D));
    writeReleases(a, 1, 2);
    EXPECT_THROW(a.sync(), SyncIdentityException);
    EXPECT_EQ(changeFiles(storage, X), QStringList{"000000000001-000000000002.json.gz"});
    EXPECT_FALSE(QFile::exists(storage.path("devices/" + D + ".json")));
}

TEST_P(SyncEngineTest, OneUnreadableDeviceStopsOnlyItselfAndTheNextRunRetries)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    SyncPeer c(C, storage.transport());
    SyncPeer d(D, storage.transport());
    writeReleases(a, 5);
    a.sync();
    c.device.wall = 3000;
    writeReleases(c, 5, 100);
    const QString cover = c.attachCover(QStringLiteral("i1"), QStringLiteral("e1"), 1);
    c.sync();
    d.device.wall = 4000;
    writeReleases(d, 600, 1000);
    d.sync();
    writeReleases(b, 2, 200);

    // A's change file broke off in the middle and its device file is no object; D's first file has
    // not arrived yet.
    const QString broken = storage.path("changes/" + A + "/000000000001-000000000005.json.gz");
    const QByteArray whole = readFile(broken);
    writeFile(broken, whole.left(whole.size() / 2));
    writeFile(storage.path("devices/" + A + ".json"), "[1]");
    const QString late = storage.path("changes/" + D + "/000000000001-000000000500.json.gz");
    const QString aside = storage.path("late.json.gz.part");
    QFile::rename(late, aside);
    EXPECT_THROW(b.sync(), std::runtime_error);
    EXPECT_EQ(cursor(b, A), 0);
    EXPECT_EQ(cursor(b, D), 0);
    EXPECT_EQ(cursor(b, C), 6);
    EXPECT_TRUE(b.hasBlob(cover));
    EXPECT_EQ(changeFiles(storage, B).size(), 1);
    EXPECT_EQ(b.pending(), 0);

    // A's file is lost, so A writes it again on its next run (and its device file); D's arrives.
    QFile::remove(broken);
    a.sync();
    QFile::rename(aside, late);
    EXPECT_EQ(b.sync().pulled, 605);
    EXPECT_EQ(cursor(b, A), 5);
    EXPECT_EQ(cursor(b, D), 600);

    // A device writing a newer format stops only itself, with the message naming it.
    writeReleases(c, 1, 300);
    c.sync();
    writeFile(storage.path("changes/" + A + "/000000000006-000000000006.json.gz"),
              Gzip::compress(R"({"format":2,"device":"x","entries":[]})"));
    try {
        b.sync();
        ADD_FAILURE() << "the newer format was read";
    } catch (const SyncFormatException &error) {
        EXPECT_EQ(error.message(), "Device " + A + " uses a newer sync format.");
    }
    EXPECT_EQ(cursor(b, C), 7);
}

TEST_P(SyncEngineTest, NamesThatCannotBeStorageNamesAreIgnored)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    writeReleases(a, 2);
    a.sync();
    const QByteArray file = readFile(storage.path("changes/" + A + "/000000000001-000000000002.json.gz"));
    writeFile(storage.path("changes/a.b/000000000001-000000000002.json.gz"), file);
    writeFile(storage.path("changes/" + A + "/readme.txt"), "x");
    writeFile(storage.path("changes/stray.json.gz"), file);
    writeFile(storage.path("devices/bad name.json"), R"({"name":"Bad"})");
    writeFile(storage.path("devices/" + C + ".json"), "{not json");
    writeFile(storage.path("blobs/" + QString(64, QLatin1Char('A')) + ".jpg"), "x");

    const SyncReport report = b.sync();
    EXPECT_EQ(report.pulled, 2);
    EXPECT_EQ(report.blobsDownloaded, 0);
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT device, device_name, last_seq FROM sync_cursors ORDER BY device")),
              (QStringList{A + "|Device " + A + "|2"}));
}

TEST_P(SyncEngineTest, ImagesMoveOnceAndOnlyWhenSound)
{
    auto hooked = std::make_shared<HookedTransport>(nullptr);
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, through(hooked));

    const QString kept = a.attachCover(QStringLiteral("i1"), QStringLiteral("e1"), 1);
    const QString dropped = a.attachCover(QStringLiteral("i2"), QStringLiteral("e1"), 2);
    a.device.write(QStringLiteral("images"), QStringLiteral("i2"), {{QStringLiteral("deleted"), 1}});
    const QString wished = a.attachCover(QStringLiteral("i3"), QStringLiteral("e1"), 3);
    a.device.write(QStringLiteral("images"), QStringLiteral("i3"), {{QStringLiteral("deleted"), 1}});
    a.device.write(QStringLiteral("wishlist_items"), QStringLiteral("w1"),
                   {{QStringLiteral("title"), QStringLiteral("Wish")}, {QStringLiteral("cover_hash"), wished}});
    const QString damaged = a.attachCover(QStringLiteral("i4"), QStringLiteral("e1"), 4);
    writeFile(a.images.blobPath(damaged), coverJpeg(40)); // no longer matches its name
    const QString vanishing = a.attachCover(QStringLiteral("i5"), QStringLiteral("e1"), 5);
    const QString corrupt = a.attachCover(QStringLiteral("i6"), QStringLiteral("e1"), 6);
    const QByteArray noImage("no image at all");
    const QString undecodable = imageHashOf(noImage);
    a.device.write(QStringLiteral("images"), QStringLiteral("i7"),
                   {{QStringLiteral("owner_type"), QStringLiteral("edition")},
                    {QStringLiteral("owner_id"), QStringLiteral("e1")},
                    {QStringLiteral("hash"), undecodable}});

    const SyncReport sent = a.sync();
    EXPECT_EQ(sent.blobsUploaded, 4); // kept, wished, vanishing, corrupt: not the deleted one, not the damaged one
    EXPECT_FALSE(QFile::exists(storage.path(SyncStorage::blobPath(dropped))));
    EXPECT_FALSE(QFile::exists(storage.path(SyncStorage::blobPath(damaged))));
    EXPECT_EQ(sent.blobsMissing, 1); // the undecodable one is referenced but nowhere

    writeFile(storage.path(SyncStorage::blobPath(corrupt)), coverJpeg(60));
    writeFile(storage.path(SyncStorage::blobPath(undecodable)), noImage);
    hooked->afterList = [&](const QString &path) {
        if (path == SyncStorage::blobsFolder)
            QFile::remove(storage.path(SyncStorage::blobPath(vanishing)));
    };
    const SyncReport received = b.sync();
    EXPECT_EQ(received.blobsDownloaded, 2);
    EXPECT_EQ(received.blobsMissing, 4); // damaged (never uploaded), vanishing, corrupt, undecodable
    EXPECT_TRUE(b.hasBlob(kept));
    EXPECT_TRUE(b.hasBlob(wished));
    EXPECT_FALSE(b.hasBlob(dropped));
    EXPECT_FALSE(b.hasBlob(corrupt));
    EXPECT_FALSE(b.hasBlob(undecodable));
    // What is local and in the storage is not moved again, only marked.
    hooked->afterList = nullptr;
    await(b.device.db->execute(QStringLiteral("DELETE FROM blob_states")));
    const SyncReport again = b.sync();
    EXPECT_EQ(again.blobsUploaded + again.blobsDownloaded, 0);
    EXPECT_EQ(again.blobsMissing, 4); // tried again, still unsound
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT uploaded FROM blob_states WHERE hash = ?"), {kept}), QStringList{"1"});
}

// Received images are stored beside the downloads, several at once; one that cannot be stored still
// fails the run, with no image marked as held and no half-written file, and the next run fetches all.
TEST_P(SyncEngineTest, AnImageThatCannotBeStoredFailsTheRunAndTheNextRunFetchesEveryImage)
{
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, storage.transport());
    QStringList covers;
    for (int i = 1; i <= 12; ++i)
        covers.append(a.attachCover(QStringLiteral("i%1").arg(i), QStringLiteral("e1"), i));
    EXPECT_EQ(a.sync().blobsUploaded, 12);

    // A file where the image folder would be: no received image can be written.
    const QString blobsFolder = b.images.root() + QStringLiteral("/blobs");
    QDir().mkpath(b.images.root());
    writeFile(blobsFolder, "in the way");
    EXPECT_THROW(b.sync(), std::runtime_error);
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT hash FROM blob_states")), QStringList());
    EXPECT_EQ(filesBelow(b.images.root()), QStringList{QStringLiteral("blobs")});

    QFile::remove(blobsFolder);
    const SyncReport next = b.sync();
    EXPECT_EQ(next.blobsDownloaded, 12);
    EXPECT_EQ(next.blobsMissing, 0);
    for (const QString &cover : std::as_const(covers)) {
        EXPECT_TRUE(b.hasBlob(cover));
        EXPECT_TRUE(QFile::exists(b.images.thumbPath(cover)));
    }
}

// A connection lost halfway through the downloads fails the run with no image marked as held, but
// the images received soundly before it stay stored, whole and with their thumbnails, so the next
// run fetches only the rest.
TEST_P(SyncEngineTest, ImagesReceivedBeforeALostConnectionStayAndTheNextRunFetchesOnlyTheRest)
{
    auto hooked = std::make_shared<HookedTransport>(nullptr);
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, through(hooked));
    QStringList covers;
    for (int i = 1; i <= 20; ++i)
        covers.append(a.attachCover(QStringLiteral("i%1").arg(i), QStringLiteral("e1"), i));
    EXPECT_EQ(a.sync().blobsUploaded, 20);

    int blobReads = 0;
    hooked->beforeRead = [&](const QString &path) {
        if (path.startsWith(SyncStorage::blobsFolder + QLatin1Char('/')) && ++blobReads == 12)
            throw SyncTransportException(QStringLiteral("connection lost"));
    };
    EXPECT_THROW(b.sync(), SyncTransportException);
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT hash FROM blob_states")), QStringList());
    QStringList kept;
    for (const QString &cover : std::as_const(covers)) {
        if (b.hasBlob(cover)) {
            kept.append(cover);
            EXPECT_EQ(readFile(b.images.blobPath(cover)), readFile(a.images.blobPath(cover)));
            EXPECT_TRUE(QFile::exists(b.images.thumbPath(cover)));
        }
    }
    EXPECT_GE(kept.size(), 11); // every image read before the lost one
    EXPECT_EQ(filesBelow(b.images.root()).size(), 2 * kept.size()); // and no temporary file

    hooked->beforeRead = nullptr;
    const SyncReport next = b.sync();
    EXPECT_EQ(next.blobsDownloaded, 20 - kept.size());
    for (const QString &cover : std::as_const(covers))
        EXPECT_TRUE(b.hasBlob(cover));
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT COUNT(*) FROM blob_states")), QStringList{"20"});
}

// The images fetched are those the catalogue refers to once the received rows are merged: a cover
// missing here is fetched unless the merge took its reference away, and a merged row's new
// reference is fetched.
TEST_P(SyncEngineTest, ImagesAreFetchedForWhatTheMergedRowsReferTo)
{
    auto newCover = [](SyncPeer &peer, int seed) {
        return await(peer.images.ingestBytes(coverJpeg(seed), ImageKind::front, ImageSource::photo)).image.hash;
    };
    // Each change runs on the other device and gives the covers it refers to; `held` is the cover
    // both devices had, whose file this device then lost.
    struct Case {
        const char *name;
        std::function<QStringList(SyncPeer &other, const QString &held)> change;
    };
    const QList<Case> cases{
        {"nothing of the images changes",
         [](SyncPeer &other, const QString &held) {
             writeReleases(other, 1);
             return QStringList{held};
         }},
        {"the image row is edited elsewhere",
         [](SyncPeer &other, const QString &held) {
             other.device.write(QStringLiteral("images"), QStringLiteral("i1"), {{QStringLiteral("owner_id"), QStringLiteral("e2")}});
             return QStringList{held};
         }},
        {"the image row is deleted",
         [](SyncPeer &other, const QString &) {
             other.device.write(QStringLiteral("images"), QStringLiteral("i1"), {{QStringLiteral("deleted"), 1}});
             return QStringList();
         }},
        {"the image row takes another cover",
         [&](SyncPeer &other, const QString &) {
             const QString replaced = newCover(other, 2);
             other.device.write(QStringLiteral("images"), QStringLiteral("i1"), {{QStringLiteral("hash"), replaced}});
             return QStringList{replaced};
         }},
        {"another cover and a wished cover are added",
         [&](SyncPeer &other, const QString &held) {
             const QString added = other.attachCover(QStringLiteral("i2"), QStringLiteral("e1"), 3);
             const QString wished = newCover(other, 4);
             other.device.write(QStringLiteral("wishlist_items"), QStringLiteral("w1"),
                                {{QStringLiteral("title"), QStringLiteral("Wish")}, {QStringLiteral("cover_hash"), wished}});
             return QStringList{held, added, wished};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedStorage shared(GetParam());
        SyncPeer a(A, shared.transport());
        SyncPeer b(B, shared.transport());
        const QString held = a.attachCover(QStringLiteral("i1"), QStringLiteral("e1"), 1);
        a.sync();
        ASSERT_EQ(b.sync().blobsDownloaded, 1);
        QFile::remove(b.images.blobPath(held));

        QStringList expected = c.change(a, held);
        a.sync();
        const SyncReport report = b.sync();
        QStringList fetched;
        for (const QString &hash : QStringList{held} + expected) {
            if (b.hasBlob(hash) && !fetched.contains(hash))
                fetched.append(hash);
        }
        fetched.sort();
        expected.sort();
        EXPECT_EQ(fetched, expected);
        EXPECT_EQ(report.blobsDownloaded, expected.size());
        EXPECT_EQ(report.blobsMissing, 0);
    }
}

namespace {

// A change file's object, changed by `edit` and compressed again.
QByteArray editedChangeFile(const QByteArray &file, const std::function<void(nlohmann::ordered_json &)> &edit)
{
    const QByteArray text = Gzip::decompress(file);
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(text.constBegin(), text.constEnd());
    edit(value);
    return Gzip::compress(QByteArray::fromStdString(value.dump()));
}

} // namespace

// A change file of A that is damaged on the storage holds back only A at B: B merges everything
// else, keeps its cursor for A before the file, and names A and the file. A's next run notices the
// file (by the size it recorded, or by reading back a file it has no record of) and writes it again;
// B then receives all of A's changes.
TEST_P(SyncEngineTest, ADamagedChangeFileHoldsBackOnlyItsDeviceUntilItIsWrittenAgain)
{
    const QString middle = QStringLiteral("000000000501-000000001000.json.gz");
    struct Case {
        const char *name;
        std::function<QByteArray(const QByteArray &whole)> damage;
        bool recordLost; // A no longer knows what it wrote (an older build wrote the file)
    };
    const QList<Case> cases{
        {"cut in half", [](const QByteArray &whole) { return whole.left(whole.size() / 2); }, false},
        {"cut in half, unrecorded", [](const QByteArray &whole) { return whole.left(whole.size() / 2); }, true},
        {"not gzip", [](const QByteArray &) { return QByteArray("not a change file"); }, false},
        {"not JSON", [](const QByteArray &) { return Gzip::compress(R"({"format":1,"entries":[)"); }, true},
        {"entries that are no objects",
         [](const QByteArray &) { return Gzip::compress(R"({"format":1,"device":"x","entries":[1,2]})"); }, true},
        {"an entry beyond the name's range",
         [](const QByteArray &whole) {
             return editedChangeFile(whole, [](nlohmann::ordered_json &file) { file["entries"][499]["seq"] = 999999999; });
         },
         true},
        {"an entry before the name's range",
         [](const QByteArray &whole) {
             return editedChangeFile(whole, [](nlohmann::ordered_json &file) { file["entries"][0]["seq"] = 12; });
         },
         true},
        {"entries out of order",
         [](const QByteArray &whole) {
             return editedChangeFile(whole, [](nlohmann::ordered_json &file) {
                 std::swap(file["entries"][10]["seq"], file["entries"][11]["seq"]);
             });
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedStorage shared(GetParam());
        SyncPeer a(A, shared.transport());
        SyncPeer b(B, shared.transport());
        SyncPeer c2(C, shared.transport());
        writeReleases(a, 1200);
        a.sync();
        c2.device.wall = 3000;
        writeReleases(c2, 5, 5000);
        c2.sync();

        const QString path = shared.path(SyncStorage::changeFolderPath(A) + "/" + middle);
        const QByteArray whole = readFile(path);
        // Through the storage's own door, as a damaging client would: a server keeps what it knows
        // of its files and does not expect them changed behind its back.
        await(shared.transport()()->write(SyncStorage::changeFolderPath(A) + "/" + middle, c.damage(whole)));
        if (c.recordLost)
            await(a.device.db->setSetting(QStringLiteral("sync.writtenChangeFiles"), std::nullopt));

        for (int run = 0; run < 2; ++run) {
            try {
                b.sync();
                ADD_FAILURE() << "the damaged file went unnoticed";
            } catch (const SyncHeldBackException &error) {
                EXPECT_EQ(error.message(), "Change file 000000000501-000000001000 of device " + A
                                               + " is damaged; waiting for that device to write it again.");
                EXPECT_EQ(error.report().devicesHeldBack, 1);
                EXPECT_EQ(error.report().pulled, run == 0 ? 505 : 0);
            }
            EXPECT_EQ(cursor(b, A), 500);
            EXPECT_EQ(cursor(b, C), 5);
            EXPECT_EQ(title(b, QStringLiteral("r00499")), "Title 499");
            EXPECT_EQ(title(b, QStringLiteral("r00500")), ""); // nothing of the damaged file
        }

        const SyncReport mended = a.sync();
        EXPECT_EQ(mended.pushed, 500);
        EXPECT_EQ(readFile(path), whole);
        EXPECT_EQ(changeFiles(shared, A).size(), 3);
        EXPECT_EQ(a.sync().pushed, 0); // written once

        const SyncReport received = b.sync();
        EXPECT_EQ(received.pulled, 700);
        EXPECT_EQ(received.devicesHeldBack, 0);
        EXPECT_EQ(cursor(b, A), 1200);
        EXPECT_EQ(title(b, QStringLiteral("r01199")), "Title 1199");
    }
}

// An image counts as sent only when the storage's bytes match its name: a device holding the right
// bytes sends them again over a file of another size, and over one of the same size it reads back
// when it has not yet seen that file match. Every other device then receives the right image.
TEST_P(SyncEngineTest, AStorageImageThatDoesNotMatchItsNameIsReplacedByTheRightBytes)
{
    auto hooked = std::make_shared<HookedTransport>(nullptr);
    SyncPeer a(A, storage.transport());
    SyncPeer b(B, through(hooked));
    SyncPeer c(C, storage.transport());
    const QString resized = a.attachCover(QStringLiteral("i1"), QStringLiteral("e1"), 1);
    const QString spoilt = a.attachCover(QStringLiteral("i2"), QStringLiteral("e1"), 2);
    EXPECT_EQ(a.sync().blobsUploaded, 2);

    // Another size: the image A sent is seen in the listing not to be what A sent.
    writeFile(storage.path(SyncStorage::blobPath(resized)), coverJpeg(50, 80));
    // The same size: B holds the same cover, has never seen the storage's file match, and reads it back.
    QByteArray wrong = readFile(a.images.blobPath(spoilt));
    wrong[wrong.size() / 2] = char(wrong[wrong.size() / 2] ^ 0x55);
    writeFile(storage.path(SyncStorage::blobPath(spoilt)), wrong);
    EXPECT_EQ(await(b.images.ingestBytes(coverJpeg(2), ImageKind::front, ImageSource::photo)).image.hash, spoilt);
    b.device.write(QStringLiteral("images"), QStringLiteral("j2"),
                   {{QStringLiteral("owner_type"), QStringLiteral("edition")},
                    {QStringLiteral("owner_id"), QStringLiteral("e9")},
                    {QStringLiteral("hash"), spoilt}});

    const SyncReport sentAgain = a.sync();
    EXPECT_EQ(sentAgain.blobsUploaded, 1);
    EXPECT_EQ(readFile(storage.path(SyncStorage::blobPath(resized))), readFile(a.images.blobPath(resized)));
    EXPECT_EQ(readFile(storage.path(SyncStorage::blobPath(spoilt))), wrong); // A sent it and saw nothing amiss

    const SyncReport checked = b.sync();
    EXPECT_EQ(checked.blobsUploaded, 1);
    EXPECT_EQ(checked.blobsDownloaded, 1); // the resized one, now right
    EXPECT_EQ(checked.blobsMissing, 0);
    EXPECT_EQ(readFile(storage.path(SyncStorage::blobPath(spoilt))), readFile(b.images.blobPath(spoilt)));
    QStringList bothHeld{resized, spoilt};
    bothHeld.sort();
    EXPECT_EQ(b.device.rows(QStringLiteral("SELECT hash FROM blob_states WHERE uploaded = 1 ORDER BY hash")), bothHeld);
    // Once seen to match, the file is not read back again.
    int blobReads = 0;
    hooked->beforeRead = [&](const QString &path) {
        if (path.startsWith(SyncStorage::blobsFolder + QLatin1Char('/')))
            ++blobReads;
    };
    EXPECT_EQ(b.sync().blobsUploaded, 0);
    EXPECT_EQ(blobReads, 0);

    const SyncReport fresh = c.sync();
    EXPECT_EQ(fresh.blobsDownloaded, 2);
    EXPECT_EQ(fresh.blobsMissing, 0);
    EXPECT_EQ(readFile(c.images.blobPath(resized)), readFile(a.images.blobPath(resized)));
    EXPECT_EQ(readFile(c.images.blobPath(spoilt)), readFile(a.images.blobPath(spoilt)));
}
