// A restore killed in the middle of replacing the tables leaves the old database as it was, and its
// working folder goes at the next start.
#include "import_export_fixture.h"

#include "services/import_export/backup_leftovers.h"

#include <QProcess>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Every table's rows, each cell as text, under the table's name.
QStringList everyRow(AppDatabase &db)
{
    // The result is a list and the queries name no order, so two reads compare equal only if the
    // rows come back in the same sequence as well as with the same cells.
    QStringList all;
    for (const TableInfo *table : AppDatabase::allTables()) {
        for (const SqlRow &row : await(db.select(QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table->name()))))) {
            QStringList cells;
            for (const QVariant &value : row.values())
                cells.append(value.isNull() ? QStringLiteral("NULL") : value.toString());
            all.append(table->name() + QLatin1Char(':') + cells.join(QLatin1Char('|')));
        }
    }
    return all;
}

} // namespace

// Two processes take part: this one prepares the archive and the victim database, the helper
// restores one into the other. The archive holds One, Two and Three and the victim only Mine, so
// any table that kept restored rows would show in the final comparison.
TEST(InterruptedRestore, AKillDuringTheTableCopyLeavesTheOldDatabaseIntact)
{
    TestFolder scratch;
    const QString archive = scratch.file(QStringLiteral("backup.zip"));
    const QString temp = scratch.file(QStringLiteral("tmp"));
    {
        Installation home{QStringLiteral("home")};
        for (const QString &title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
            MetadataRelease release;
            release.title = title;
            await(home.collection->addToCollection(release, {}));
        }
        await(home.service->createBackup(archive, temp));
    }

    const QString database = scratch.file(QStringLiteral("victim.sqlite"));
    QStringList before;
    {
        // This scope ends before the helper starts, so the connection, writer and repository here
        // are gone when the other process opens the same file.
        auto db = AppDatabase::open(database);
        SyncWriter writer(std::make_shared<HlcClock>(QStringLiteral("victim")), db, QStringLiteral("victim"));
        CollectionRepository collection(db, writer);
        MetadataRelease mine;
        mine.title = QStringLiteral("Mine");
        await(collection.addToCollection(mine, {}));
        // A finished restore gives the device a new identity, so this row would also betray one.
        // It has to be written before the snapshot below to be part of it.
        await(db->setSetting(QStringLiteral("device.id"), QStringLiteral("victim")));
        before = everyRow(*db);
    }

    QProcess helper;
    // The helper reads these by position as database, archive, working folder and image folder,
    // and exits with 2 if the count differs.
    helper.start(QStringLiteral(QUORVALE_RESTORE_HELPER),
                 {database, archive, temp, scratch.file(QStringLiteral("images"))});
    ASSERT_TRUE(helper.waitForStarted());
    QByteArray said;
    // Output is gathered because the word may arrive in pieces. The state check ends the loop if
    // the helper exits early, and the assertion after it then shows what the helper wrote to its
    // error stream.
    while (!said.contains("copying") && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(1000);
        said += helper.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("copying")) << helper.readAllStandardError().toStdString();
    helper.kill(); // SIGKILL: no destructor, no rollback of its own
    ASSERT_TRUE(helper.waitForFinished());
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);

    // The killed restore left its working folder; the next start removes it.
    EXPECT_EQ(QDir(temp).entryList({QStringLiteral("quorvale_restore_*")}, QDir::Dirs).size(), 1);
    // The cutoff lies one second ahead, so the folder made moments ago already counts as older.
    BackupLeftovers::removeOlderThan(temp, QDateTime::currentDateTimeUtc().addSecs(1));
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // SQLite drops the unfinished transaction when the file is next used, so this read sees only
    // committed rows.
    auto reopened = AppDatabase::open(database);
    EXPECT_EQ(everyRow(*reopened), before);
    // Equal rows alone would not reveal a damaged index or page; SQLite answers with the single
    // row "ok" when it finds none.
    EXPECT_EQ(await(reopened->select(QStringLiteral("PRAGMA integrity_check"))).first().at(0).toString(),
              QStringLiteral("ok"));
}
