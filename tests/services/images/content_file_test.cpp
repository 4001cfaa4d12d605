// Write-once files: complete or absent, never shared between concurrent writers.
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

} // namespace
