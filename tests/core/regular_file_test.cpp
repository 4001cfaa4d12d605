// Reading the files a user picks and writing files to the disk, with the system's own reasons.
#include "core/file_system_error.h"
#include "core/regular_file.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace quorvale;

TEST(RegularFile, AFullDiskIsReportedAsSuch)
{
    // Small writes fail when the buffer is flushed, large ones at once.
    for (const qsizetype size : {qsizetype(16), qsizetype(1 << 20)}) {
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        try {
            writeDurably(full, QByteArray(size, 'x'));
            ADD_FAILURE() << size << " bytes were written to a full disk";
        } catch (const FileSystemError &error) {
            const QString text = QString::fromUtf8(error.what());
            EXPECT_TRUE(text.contains(systemErrorText(ENOSPC))) << size << ": " << error.what();
            EXPECT_FALSE(text.contains(QLatin1String("Unknown error"))) << error.what();
        }
    }
}
