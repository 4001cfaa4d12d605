// What a restore does to this device's place among the devices: a new identity carried at once by
// the writer and its clock, the change numbering continued after the restored history, the backup
// device's history known as read, and no sync run meanwhile.
#include "import_export_fixture.h"

#include "core/hlc.h"
#include "services/images/image_fixtures.h"
#include "services/sync/sync_fixture.h"

#include <QCoroSignal>

using namespace quorvale;
using namespace quorvale::test;

namespace {

const QString deviceIdKey = QStringLiteral("device.id");

// Coroutines take what they use as parameters: a lambda's captures end with the lambda.
QCoro::Task<void> restoreAndNote(ImportExportService *service, QString archive, QString temp, bool *done)
{
    co_await service->restoreBackup(archive, temp);
    *done = true;
}

QCoro::Task<void> runAndNote(SyncWriter *writer, QString *runAs)
{
    SyncGate::Pass pass = co_await writer->gate().enterRun();
    *runAs = writer->deviceId();
}

struct Restores : ImportExportTest {
    Installation home{QStringLiteral("home")};
    TestFolder scratch;
    QString temp = scratch.file(QStringLiteral("tmp"));
    QString archive = scratch.file(QStringLiteral("backup.zip"));

    void SetUp() override
    {
        ImportExportTest::SetUp();
        await(home.device.db->setSetting(deviceIdKey, QStringLiteral("home")));
    }
    void addRecords(const QString &prefix, int count)
    {
        for (int i = 0; i < count; ++i) {
            MetadataRelease release;
            release.title = prefix + QString::number(i);
            await(home.collection->addToCollection(release, {}));
        }
    }
    qint64 highestChange() { return home.rows(QStringLiteral("SELECT MAX(seq) FROM change_log")).value(0).toLongLong(); }
    QStringList changesAfter(qint64 seq)
    {
        return home.rows(QStringLiteral("SELECT seq, hlc, seen FROM change_log WHERE seq > ? ORDER BY seq"), {seq});
    }
    // One sync run of this installation, as its sync engine makes it.
    SyncReport syncHome(const SharedStorage &storage)
    {
        SyncEngine engine(home.device.writer, storage.transport()(), *home.images, QStringLiteral("Home"),
                          QStringLiteral("linux"), [] { return QDateTime::fromMSecsSinceEpoch(1781000000123, QTimeZone::utc()); });
        return await(engine.sync(), std::chrono::minutes(2));
    }
    QString titleAt(SyncDevice &device, const QString &title)
    {
        return device.rows(QStringLiteral("SELECT COUNT(*) FROM releases WHERE title = ? AND deleted = 0"), {title}).value(0);
    }
};

} // namespace

TEST_F(Restores, TheNextChangeFollowsTheRestoredHistoryUnderTheNewIdentity)
{
    addRecords(QStringLiteral("before "), 2);
    const qint64 backedUp = highestChange();
    await(home.service->createBackup(archive, temp));
    // The log grows past the backup before it is restored.
    addRecords(QStringLiteral("after "), 3);
    ASSERT_GT(highestChange(), backedUp);
    const QString highestStamp = home.rows(QStringLiteral("SELECT MAX(hlc) FROM field_clocks")).value(0);

    await(home.service->restoreBackup(archive, temp));
    const QString newId = home.setting(deviceIdKey);
    EXPECT_NE(newId, QStringLiteral("home"));
    EXPECT_EQ(home.device.writer.deviceId(), newId);
    EXPECT_EQ(home.rows(QStringLiteral("SELECT device, last_seq FROM sync_cursors")),
              QStringList{QStringLiteral("home|%1").arg(backedUp)});

    home.device.wall -= 60'000; // even with the wall clock behind, stamps move on
    MetadataRelease next;
    next.title = QStringLiteral("next");
    await(home.collection->addToCollection(next, {}));
    const QStringList written = changesAfter(backedUp);
    ASSERT_FALSE(written.isEmpty());
    // Numbered on from the restored log without a gap, stamped by the new identity after every stamp
    // this device issued before, and written with the backup device's history as seen.
    EXPECT_TRUE(written.first().startsWith(QString::number(backedUp + 1) + QLatin1Char('|')));
    for (const QString &row : written) {
        const QStringList cells = row.split(QLatin1Char('|'));
        const Hlc stamp = Hlc::parse(cells.at(1));
        EXPECT_EQ(stamp.node(), newId);
        EXPECT_GT(cells.at(1), highestStamp);
        EXPECT_EQ(cells.at(2), QStringLiteral("{\"home\":%1}").arg(backedUp));
    }
    EXPECT_EQ(home.rows(QStringLiteral("SELECT DISTINCT device FROM field_clocks WHERE seq > ?"), {backedUp}),
              QStringList{newId});
}

TEST_F(Restores, AnEmptyRestoredLogStartsTheNumberingAfresh)
{
    await(home.service->createBackup(archive, temp));
    addRecords(QStringLiteral("later "), 2);
    await(home.service->restoreBackup(archive, temp));
    EXPECT_EQ(home.rows(QStringLiteral("SELECT COUNT(*) FROM sync_cursors")), QStringList{QStringLiteral("0")});
    MetadataRelease next;
    next.title = QStringLiteral("next");
    await(home.collection->addToCollection(next, {}));
    EXPECT_EQ(home.rows(QStringLiteral("SELECT MIN(seq) FROM change_log")), QStringList{QStringLiteral("1")});
}

TEST_F(Restores, ARestoreWaitsForTheRunUnderWayAndKeepsNewRunsOut)
{
    addRecords(QStringLiteral("record "), 1);
    await(home.service->createBackup(archive, temp));
    SyncGate &gate = home.device.writer.gate();

    std::optional<SyncGate::Pass> run = await(gate.enterRun());
    bool restored = false;
    auto restoring = restoreAndNote(home.service.get(), archive, temp, &restored);
    processEvents();
    EXPECT_FALSE(restored);
    EXPECT_EQ(home.setting(deviceIdKey), QStringLiteral("home")); // nothing replaced yet
    EXPECT_TRUE(gate.restoring());

    // A run asked for now waits for the restore, and then runs as the new identity.
    QString runAs;
    auto later = runAndNote(&home.device.writer, &runAs);
    run->release();
    await(std::move(restoring));
    EXPECT_TRUE(restored);
    await(std::move(later));
    EXPECT_EQ(runAs, home.setting(deviceIdKey));
    EXPECT_FALSE(gate.restoring());
    EXPECT_EQ(gate.runs(), 0);
}

TEST_F(Restores, ABackupHoldsTheImagesItsOwnDatabaseRefersTo)
{
    const IngestResult stored =
        await(home.images->ingestBytes(png(uniform(32, 32, Qt::darkGreen)), ImageKind::front, ImageSource::photo));
    MetadataRelease release;
    release.title = QStringLiteral("Covered");
    await(home.collection->addToCollection(release, {}, {stored.image}));
    const QString imageId = home.rows(QStringLiteral("SELECT id FROM images")).value(0);
    // A write that reaches the database right after the copy was made (a sync run meanwhile).
    auto backingUp = home.service->createBackup(archive, temp);
    auto dropping = home.device.writer.softDelete(QStringLiteral("images"), imageId);
    const BackupManifest made = await(std::move(backingUp));
    EXPECT_TRUE(await(std::move(dropping)));
    EXPECT_EQ(made.images, 1);
}

TEST_F(Restores, AfterARestoreBothDevicesSyncThroughAFolderWithoutConflicts)
{
    SharedStorage storage(SharedStorage::folderKind);
    SyncPeer other(QStringLiteral("bbbb0000bbbb0000"), storage.transport(), home.device.wall);
    addRecords(QStringLiteral("before "), 2);
    syncHome(storage);
    EXPECT_EQ(other.sync().pulled, home.rows(QStringLiteral("SELECT COUNT(*) FROM change_log")).value(0).toLongLong());
    // The other device edits one of home's releases, and home has that edit when it backs up.
    const QString edited = home.rows(QStringLiteral("SELECT id FROM releases WHERE title = 'before 0'")).value(0);
    other.device.wall += 1000;
    other.device.write(QStringLiteral("releases"), edited, {{QStringLiteral("title"), QStringLiteral("edited elsewhere")}});
    other.sync();
    syncHome(storage);
    await(home.service->createBackup(archive, temp));
    const qint64 backedUp = highestChange();
    // Home's log and the other device's cursor for it move past the backup.
    addRecords(QStringLiteral("after "), 2);
    const qint64 afterBackup = highestChange() - backedUp;
    syncHome(storage);
    other.sync();

    await(home.service->restoreBackup(archive, temp));
    const QString restoredId = home.setting(deviceIdKey);
    // Home fetches what its former identity wrote after the backup, not its history before it; the
    // other device reads the history home sends again under its new identity as known.
    const SyncReport restoredRun = syncHome(storage);
    EXPECT_EQ(restoredRun.pulled, afterBackup);
    EXPECT_EQ(restoredRun.pushed, backedUp);
    const SyncReport resent = other.sync();
    EXPECT_EQ(resent.pulled, 0);
    EXPECT_EQ(resent.conflicts, 0);
    EXPECT_EQ(titleAt(other.device, QStringLiteral("edited elsewhere")), QStringLiteral("1"));

    // New changes on both sides reach the other side.
    home.device.wall += 2000;
    other.device.wall += 2000;
    addRecords(QStringLiteral("home after restore "), 1);
    other.device.write(QStringLiteral("releases"), QStringLiteral("other-new"), {{QStringLiteral("title"), QStringLiteral("other after restore")}});
    syncHome(storage);
    other.sync();
    syncHome(storage);
    EXPECT_EQ(titleAt(other.device, QStringLiteral("home after restore 0")), QStringLiteral("1"));
    EXPECT_EQ(titleAt(home.device, QStringLiteral("other after restore")), QStringLiteral("1"));
    EXPECT_TRUE(other.device.conflicts().isEmpty());
    EXPECT_TRUE(home.device.conflicts().isEmpty());
    EXPECT_TRUE(QFileInfo(storage.path(QStringLiteral("changes/") + restoredId)).isDir());
}
