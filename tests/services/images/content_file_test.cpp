// Write-once files: complete or absent, never shared between concurrent writers.
#include "support/test_files.h"
#include "support/test_folder.h"

#include "core/file_system_error.h"
#include "services/images/content_file.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

TEST(ContentFile, ConcurrentWritersOfOnePathLeaveOneCompleteFile)
{
    TestFolder folder;
    const QByteArray bytes = randomBytes(4 << 20);
    for (int round = 0; round < 5; ++round) {
        const QString path = folder.file(QStringLiteral("ab/round%1.jpg").arg(round));
        QList<QFuture<void>> writers;
        for (int i = 0; i < 8; ++i)
            writers.append(QtConcurrent::run([&] { ContentFile::writeIfMissing(path, bytes); }));
        for (auto &writer : writers)
            writer.waitForFinished();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == bytes) << "round " << round;
    }
    // No temporary file is left behind, and none ever carried the final name's ending.
    EXPECT_EQ(QDir(folder.file("ab")).entryList(QDir::Files).size(), 5);
}

TEST(ContentFile, AnExistingFileIsKept)
{
    TestFolder folder;
    const QString path = folder.file("a/b/c.jpg");
    ContentFile::writeIfMissing(path, "first");
    ContentFile::writeIfMissing(path, "second");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first");
}

TEST(ContentFile, AFolderThatCannotBeCreatedIsAnError)
{
    TestFolder folder;
    QFile blocker(folder.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_THROW(ContentFile::writeIfMissing(folder.file("blocker/ab/c.jpg"), "bytes"), FileSystemError);
}

// A batch names nothing before its commit, then every file at once, complete; what it wrote and
// never committed goes with it.
TEST(ContentFileBatch, FilesAppearCompleteOnlyOnCommitAndUncommittedOnesLeaveNothing)
{
    TestFolder folder;
    const QByteArray big = randomBytes(1 << 20);
    ContentFile::writeIfMissing(folder.file("ab/there.jpg"), "first");
    {
        ContentFile::Batch batch;
        QList<QFuture<void>> writers;
        for (int i = 0; i < 8; ++i)
            writers.append(QtConcurrent::run([&, i] {
                batch.write(folder.file(QStringLiteral("%1/f%2.jpg").arg(i % 2 ? "ab" : "cd/ef").arg(i)), big);
            }));
        for (auto &writer : writers)
            writer.waitForFinished();
        batch.write(folder.file("ab/there.jpg"), "second"); // a file already there is kept
        EXPECT_EQ(batch.pending(), 8);
        EXPECT_EQ(filesBelow(folder.path()).filter(QStringLiteral(".jpg.")).size(), 8); // temporary names only
        EXPECT_FALSE(QFile::exists(folder.file("ab/f1.jpg")));

        batch.commit();
        EXPECT_EQ(batch.pending(), 0);
        const QStringList expected{"ab/f1.jpg", "ab/f3.jpg", "ab/f5.jpg", "ab/f7.jpg", "ab/there.jpg",
                                   "cd/ef/f0.jpg", "cd/ef/f2.jpg", "cd/ef/f4.jpg", "cd/ef/f6.jpg"};
        EXPECT_EQ(filesBelow(folder.path()), expected);
        EXPECT_TRUE(readFile(folder.file("cd/ef/f4.jpg")) == big);
        EXPECT_EQ(readFile(folder.file("ab/there.jpg")), "first");

        batch.write(folder.file("ab/late.jpg"), "never committed");
        batch.write(folder.file("ab/f1.jpg"), "already named"); // no temporary file at all
        EXPECT_EQ(batch.pending(), 1);
    }
    EXPECT_FALSE(QFile::exists(folder.file("ab/late.jpg")));
    EXPECT_EQ(filesBelow(folder.path()).size(), 9);
}

// A name taken between a file's writing and the commit keeps what it holds: the batch's bytes are
// the same content, and its temporary file goes.
TEST(ContentFileBatch, ANameTakenBeforeTheCommitIsKept)
{
    TestFolder folder;
    ContentFile::Batch batch;
    batch.write(folder.file("ab/c.jpg"), "from the batch");
    ContentFile::writeIfMissing(folder.file("ab/c.jpg"), "from another writer");
    batch.commit();
    EXPECT_EQ(readFile(folder.file("ab/c.jpg")), "from another writer");
    EXPECT_EQ(filesBelow(folder.path()), QStringList{"ab/c.jpg"});
}

// A file whose bytes cannot be flushed (here: its temporary file gone) fails the commit before any
// name is given, so no file of the batch appears and none of its temporary files stays.
TEST(ContentFileBatch, AFlushThatFailsNamesNoFileOfTheBatch)
{
    TestFolder folder;
    ContentFile::Batch batch;
    batch.write(folder.file("ab/first.jpg"), "first");
    batch.write(folder.file("cd/second.jpg"), "second");
    const QStringList temporaries = filesBelow(folder.path());
    ASSERT_EQ(temporaries.size(), 2);
    ASSERT_TRUE(QFile::remove(folder.file(temporaries.constLast())));
    EXPECT_THROW(batch.commit(), FileSystemError);
    EXPECT_EQ(filesBelow(folder.path()), QStringList{});
    EXPECT_EQ(batch.pending(), 0);
}

TEST(ContentFileBatch, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothingPending)
{
    TestFolder folder;
    QFile blocker(folder.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ContentFile::Batch batch;
    EXPECT_THROW(batch.write(folder.file("blocker/ab/c.jpg"), "bytes"), FileSystemError);
    EXPECT_EQ(batch.pending(), 0);
    EXPECT_NO_THROW(batch.commit());
}

} // namespace
