// What backups and restores that never ended leave in the temporary folder is removed at the next
// start; what a backup of this run writes stays.
#include "services/import_export/backup_leftovers.h"
#include "services/import_export/backup_manifest.h"

#include "support/test_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Sets the modification time of a file or folder, as a run long ago would have left it.
void touch(const QString &path, const QDateTime &changed)
{
    const timeval time{changed.toSecsSinceEpoch(), 0};
    const timeval times[2] = {time, time};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

void makeFile(const QString &path, const QDateTime &changed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    touch(path, changed);
}

void makeFolder(const QString &path, const QDateTime &changed)
{
    makeFile(path + QStringLiteral("/quorvale.sqlite"), changed);
    touch(path, changed);
}

TEST(BackupLeftovers, AStartRemovesOnlyWhatEndedBeforeIt)
{
    TestFolder scratch;
    const QString temp = scratch.file(QStringLiteral("tmp"));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const QDateTime crashed = started.addSecs(-600);
    const QDateTime running = started.addSecs(5);
    const auto at = [&temp](const QString &relative) { return temp + QLatin1Char('/') + relative; };

    makeFolder(at(QStringLiteral("quorvale_backup_Ab12Cd")), crashed);
    makeFolder(at(QStringLiteral("quorvale_restore_Xy34Zw")), crashed);
    makeFile(at(QStringLiteral("backup/Quorvale-2026-12-01.zip")), crashed);
    // This run's own, and what is not ours.
    makeFolder(at(QStringLiteral("quorvale_backup_New999")), running);
    makeFile(at(QStringLiteral("backup/Quorvale-2026-12-17.zip")), running);
    makeFolder(at(QStringLiteral("camera")), crashed);
    makeFile(at(QStringLiteral("quorvale_restore_notafolder.txt")), crashed);

    BackupLeftovers::removeOlderThan(temp, started);

    QStringList left = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"backup", "camera", "quorvale_backup_New999", "quorvale_restore_notafolder.txt"}));
    EXPECT_EQ(QDir(at(QStringLiteral("backup"))).entryList(QDir::Files), QStringList({"Quorvale-2026-12-17.zip"}));

    // A missing temporary folder is nothing to clean.
    BackupLeftovers::removeOlderThan(scratch.file(QStringLiteral("none")), started);
}

} // namespace
