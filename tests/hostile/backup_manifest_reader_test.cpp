// A restore against hostile archives: a manifest nested deeply or far too large, an image entry
// past the image store's limit. Each is refused with its message before any table is replaced.
#include "services/import_export/archive_builder.h"
#include "services/import_export/import_export_fixture.h"
#include "support/hostile_input.h"

#include "services/images/image_store.h"
#include "services/import_export/backup_archive.h"
#include "services/import_export/backup_manifest.h"

#include <QtEndian>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// The entries as they are plus one of `size` zero bytes, written a piece at a time.
void writeWithZeros(const QString &path, const QList<ArchiveEntry> &entries, const QString &name, qint64 size)
{
    // Writing in pieces keeps the buffer at 1 MiB however large the entry is, which matters under
    // the program's address limit. A failed ASSERT ends this helper alone; the calling test goes
    // on.
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const ArchiveEntry &entry : entries) {
        QuaZipFile file(&zip);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0, Z_DEFLATED, 1));
        file.write(entry.bytes);
        file.close();
    }
    QuaZipFile file(&zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, Z_DEFLATED, 1));
    const QByteArray zeros(1 << 20, '\0');
    // The last piece is cut to what is left: 2.5 MiB goes out as 1, 1 and 0.5 MiB, then left turns
    // negative and the loop ends.
    for (qint64 left = size; left > 0; left -= zeros.size())
        file.write(zeros.constData(), std::min<qint64>(left, zeros.size()));
    file.close();
    zip.close();
}

// Makes the archive's directory declare `size` bytes for the named entry, whatever it holds.
void declareSize(const QString &path, const QByteArray &name, quint32 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Signature of a central directory header in a ZIP file. In that header the uncompressed size
    // sits at offset 24, the name's length at 28 and the name itself at 46, with the numbers in
    // little-endian order.
    const QByteArray central("PK\x01\x02", 4);
    for (qsizetype at = bytes.indexOf(central); at >= 0; at = bytes.indexOf(central, at + 4)) {
        const auto field = [&](int offset) { return qFromLittleEndian<quint16>(bytes.constData() + at + offset); };
        // A chance match of the signature inside packed data is left alone unless the name fits
        // too.
        if (bytes.mid(at + 46, field(28)) == name)
            qToLittleEndian<quint32>(size, bytes.data() + at + 24);
    }
    // The size was overwritten in place, so the length is unchanged and writing from the start
    // replaces the whole file.
    file.seek(0);
    file.write(bytes);
}

// One installation makes the backup, another restores it. scratch is declared before temp and
// archive because their initialisers call it, and members are initialised in declaration order.
struct HostileBackups : ImportExportTest {
    Installation home{QStringLiteral("home")};
    Installation target{QStringLiteral("target")};
    TestFolder scratch;
    QString temp = scratch.file(QStringLiteral("tmp"));
    QString archive = scratch.file(QStringLiteral("backup.zip"));

    QString restoreFailure()
    {
        try {
            await(target.service->restoreBackup(archive, temp));
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }
};

TEST_F(HostileBackups, ManifestsAndImagesAreRefusedWithTheirMessageAndNothingChanges)
{
    // The two installations hold different albums, so a restore that got as far as replacing
    // tables would show in the comparison with before.
    MetadataRelease kind;
    kind.title = QStringLiteral("Kind of Blue");
    await(home.collection->addToCollection(kind, {}));
    await(home.service->createBackup(archive, temp));
    const QList<StoredEntry> valid = readArchive(archive);
    MetadataRelease mine;
    mine.title = QStringLiteral("Mine");
    await(target.collection->addToCollection(mine, {}));
    const QStringList before = target.allTables();
    const QString manifest = backup_format::manifestEntry;
    // Left open inside a text value, so that padding of a chosen length plus the closing quote and
    // brace make valid JSON; size is then the one thing wrong with it.
    const QByteArray ours = R"({"app":"Quorvale","schemaVersion":1,"padding":")";

    // The case just past the limit adds up to ours.size() + (1048576 - ours.size() - 1) + 2
    // closing bytes = 1048577, one more than allowed.
    const struct {
        const char *name;
        QList<ArchiveEntry> entries;
        QString message;
    } cases[] = {
        {"a manifest nested a few hundred thousand levels deep",
         replaced(valid, manifest, R"({"app":"Quorvale","x":)" + deeplyNested(300'000) + "}"),
         "The backup's manifest is nested more than 256 levels deep"},
        {"a manifest of 2 MiB", replaced(valid, manifest, ours + QByteArray(2 << 20, 'x') + "\"}"),
         "The manifest of the backup is larger than 1048576 bytes"},
        {"a manifest just past 1 MiB", replaced(valid, manifest, ours + QByteArray((1 << 20) - ours.size() - 1, 'x') + "\"}"),
         "The manifest of the backup is larger than 1048576 bytes"},
        {"a manifest that is a list", replaced(valid, manifest, "[" + deeplyNested(10) + "]"),
         "The backup's manifest is not a JSON object"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeArchive(archive, c.entries);
        EXPECT_EQ(restoreFailure(), c.message);
        EXPECT_EQ(target.allTables(), before);
        EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    // A database entry that holds more than its archive declares.
    writeArchive(archive, replaced(valid, QString(), QByteArray()));
    // With 1000 bytes declared for the database some failure is required, but its wording is left
    // open, unlike in the cases above.
    declareSize(archive, backup_format::databaseEntry.toUtf8(), 1000);
    EXPECT_FALSE(restoreFailure().isEmpty());
    EXPECT_EQ(target.allTables(), before);
    EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    // An image entry one byte past what the image store takes, about 300 KB in the archive.
    QList<ArchiveEntry> entries = replaced(valid, QString(), QByteArray());
    writeWithZeros(archive, entries, backup_archive::imageEntryName(QString(64, QLatin1Char('a'))),
                   ImageStore::maxFileBytes + 1);
    EXPECT_EQ(restoreFailure(), QStringLiteral("An image of the backup is larger than %1 bytes").arg(ImageStore::maxFileBytes));
    EXPECT_EQ(target.allTables(), before);
    // Blobs are files outside the tables, so the table comparison alone would not notice one left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(target.images->blobPath(QString(64, QLatin1Char('a')))));
    EXPECT_EQ(QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
