// Backup archives and their restore: what the archive holds, what a restore replaces, what it refuses,
// and the identity the restored device takes.
#include "archive_builder.h"
#include "import_export_fixture.h"

#include "core/format_exception.h"
#include "core/hlc.h"
#include "services/images/image_errors.h"
#include "services/images/image_fixtures.h"
#include "services/images/image_hash.h"
#include "services/import_export/backup_archive.h"
#include "services/import_export/backup_database.h"

#include <QDirIterator>
#include <QtEndian>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// fill() stores "home" under this key, and a restore replaces the value with a new id.
// withoutRestoreMarks() spells the same key out in its row prefix, so the two have to change
// together.
const QString deviceIdKey = QStringLiteral("device.id");

// The result of open() is not checked: a file that cannot be opened reads as an empty array, so a
// missing file shows up as a mismatch against the expected bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
const QString lastPushedKey = QStringLiteral("sync.lastPushedSeq");

// Everything the tables of two installations may differ in after a restore: the two settings the
// restore writes and the cursor it adds.
QStringList withoutRestoreMarks(QStringList rows)
{
    // Rows are text of the form "table:key|...". The closing "|" in the two settings prefixes
    // keeps other settings whose keys merely begin the same way. For sync_cursors the whole table
    // goes. Callers must filter both sides of a comparison, since a source installation has a
    // device id of its own too.
    rows.removeIf([](const QString &row) {
        return row.startsWith(QStringLiteral("app_settings:device.id|"))
            || row.startsWith(QStringLiteral("app_settings:sync.lastPushedSeq|")) || row.startsWith(QStringLiteral("sync_cursors:"));
    });
    return rows;
}

// Googletest builds this fixture anew for each test, so no test sees another's archive, temporary
// folder or covers. The tests call fill() first, then backup(), and read the archive back before
// overwriting it at the same path.
struct Backups : ImportExportTest {
    Installation home{QStringLiteral("home")};
    TestFolder scratch;
    // Member initializers run in declaration order, so scratch has to stay above temp and archive,
    // which both ask it for their paths.
    QString temp = scratch.file(QStringLiteral("tmp"));
    QString archive = scratch.file(QStringLiteral("backup.zip"));
    QStringList covers; // hashes of the stored images

    // A collection with two covers, a wishlist cover, and an image row whose file is gone.
    void fill()
    {
        // A fixed id makes the restored cursor row predictable: the round trip expects it to begin
        // with "home|".
        await(home.device.db->setSetting(deviceIdKey, QStringLiteral("home")));
        // Two different colours give two different files and so two hashes. covers.at(0) is the
        // red one, used by a release; covers.at(1) is the blue one, which only the wishlist item
        // below refers to.
        for (const QColor colour : {QColor(200, 40, 40), QColor(40, 40, 200)}) {
            const IngestResult stored = await(home.images->ingestBytes(png(uniform(64, 48, colour)), ImageKind::front,
                                                                       ImageSource::photo));
            covers.append(stored.image.hash);
        }
        MetadataRelease kind;
        kind.title = QStringLiteral("Kind of Blue");
        kind.artists = {ArtistCredit{QStringLiteral("Miles Davis")}};
        StoredImage front;
        front.hash = covers.at(0);
        await(home.collection->addToCollection(kind, {}, {front}));
        MetadataRelease other;
        other.title = QStringLiteral("Nefertiti");
        other.artists = {ArtistCredit{QStringLiteral("Miles Davis")}};
        StoredImage missing;
        // 64 characters, as long as a real hash, but no file was ever stored for it. The reference
        // gets into the database while the image cannot get into the archive.
        missing.hash = QString(64, QLatin1Char('e'));
        await(home.collection->addToCollection(other, {}, {missing}));
        home.device.write(QStringLiteral("wishlist_items"), QStringLiteral("wish-1"),
                          {{QStringLiteral("title"), QStringLiteral("Sketches of Spain")},
                           {QStringLiteral("cover_hash"), covers.at(1)}});
    }

    BackupManifest backup() { return await(home.service->createBackup(archive, temp)); }

    // Lists folders only, so a plain file left in temp would not be reported. A temp folder that
    // does not exist gives an empty list as well.
    QStringList leftovers() const
    {
        return QDir(temp).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

} // namespace

// Backs up one installation, checks the archive entry by entry, then restores it into a second one
// that has its own device id and compares the two.
TEST_F(Backups, ARoundTripIntoAFreshInstallation)
{
    fill();
    const BackupManifest made = backup();
    EXPECT_EQ(made.images, 2); // the referenced file that is gone is left out
    EXPECT_EQ(made.schemaVersion, 7);
    // The fixture's clock supplies the time, so the test can demand equality instead of a
    // tolerance.
    EXPECT_EQ(made.createdAt, QDateTime::fromMSecsSinceEpoch(home.device.wall, Qt::UTC));
    EXPECT_EQ(leftovers(), QStringList());

    const QList<StoredEntry> entries = readArchive(archive);
    QStringList names;
    QList<int> methods;
    for (const StoredEntry &entry : entries) {
        names.append(entry.name);
        methods.append(entry.method);
    }
    // The order matters beyond this test: the others take the database from index 1 and the first
    // image from index 2.
    EXPECT_EQ(names, QStringList({"manifest.json", "quorvale.sqlite", "images/" + covers.at(0) + ".jpg",
                                  "images/" + covers.at(1) + ".jpg"}));
    // ZIP method 8 is deflate and 0 is stored: the manifest and the database are compressed, the
    // images go in as they are.
    EXPECT_EQ(methods, QList<int>({8, 8, 0, 0}));
    // The count in the archive is 3, matching the three hashes fill() refers to, while the
    // returned manifest says 2 because one file is gone. The text also carries microseconds, which
    // the returned time, with its millisecond precision, does not.
    EXPECT_EQ(entries.at(0).bytes,
              QByteArray(R"({"app":"Quorvale","format":1,"createdAt":"2023-11-14T22:13:20.000456Z","schemaVersion":7,"images":3})"));
    // The archived database says the same in its header's user version (big-endian at offset 60).
    ASSERT_GE(entries.at(1).bytes.size(), 64);
    // Reads the four bytes 60 to 63, which is why the check above asks for at least 64.
    EXPECT_EQ(qFromBigEndian<quint32>(entries.at(1).bytes.constData() + 60), 7u);
    const QString blob = home.images->blobPath(covers.at(0));
    EXPECT_EQ(entries.at(2).bytes, fileBytes(blob));
    // Qt reports the rights of the current user in extra flags beside those of owner, group and
    // others. An archive entry has no place for them, so they are masked out before comparing.
    const QFile::Permissions userFlags = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(entries.at(2).mode, QFile::permissions(blob) & ~userFlags);
    // The classic ZIP time field counts in steps of two seconds, so the stored time may be off by
    // that much.
    EXPECT_LE(qAbs(entries.at(2).time.secsTo(QFileInfo(blob).lastModified())), 2);

    Installation fresh{QStringLiteral("fresh")};
    await(fresh.device.db->setSetting(deviceIdKey, QStringLiteral("fresh")));
    const BackupManifest restored = await(fresh.service->restoreBackup(archive, temp));
    EXPECT_EQ(restored.createdAt, made.createdAt);
    EXPECT_EQ(restored.schemaVersion, 7);
    EXPECT_EQ(restored.images, 2);
    EXPECT_EQ(leftovers(), QStringList());

    EXPECT_EQ(withoutRestoreMarks(fresh.allTables()), withoutRestoreMarks(home.allTables()));
    // A UUID written without braces has 36 characters: 32 hex digits and 4 hyphens. The length
    // alone also rules out both old ids, "home" and "fresh".
    const QString newId = fresh.setting(deviceIdKey);
    EXPECT_EQ(newId.size(), 36);
    EXPECT_EQ(fresh.setting(lastPushedKey), QStringLiteral("0"));
    // The only cursor must name the archive's device and its highest change number. Reading that
    // number from home after the backup works because nothing has been written there since.
    const QString homeLog = home.rows(QStringLiteral("SELECT MAX(seq) FROM change_log")).value(0);
    EXPECT_EQ(fresh.rows(QStringLiteral("SELECT device, last_seq FROM sync_cursors")), QStringList{"home|" + homeLog});

    // The expected id comes from home's tables, since a restore keeps the ids of rows. Finding it
    // shows that search works on the restored data, not just that the rows are there.
    const QStringList found = await(fresh.device.writer.searchIndexer().search(QStringLiteral("kind blue")));
    EXPECT_EQ(found, home.rows(QStringLiteral("SELECT e.id FROM editions e JOIN releases r ON r.id = e.release_id "
                                              "WHERE r.title = 'Kind of Blue'")));
    // The archive holds no thumbnails, as the list of names above shows, so the restore has to
    // make them from the images.
    for (const QString &hash : covers) {
        EXPECT_TRUE(QFileInfo::exists(fresh.images->blobPath(hash)));
        EXPECT_TRUE(QFileInfo::exists(fresh.images->thumbPath(hash)));
    }
}

// Each case swaps the manifest of a valid archive, appends its extra entries and restores the
// result into a new installation. The tables must come out equal to home's every time.
TEST_F(Backups, WhatTheRestoreAccepts)
{
    fill();
    backup();
    const QList<StoredEntry> valid = readArchive(archive);
    // The extra entries reuse real image bytes, so that only their names can be the reason they
    // are ignored.
    const QByteArray image = valid.at(2).bytes;
    const QString hash = covers.at(0);
    struct Case {
        const char *name;
        QByteArray manifest;
        QList<ArchiveEntry> extra;
        int schemaVersion;
        int images;
    };
    // In the last case the archive has three image entries, two from the backup and one repeat,
    // and the count must stay 2. The version 7.9 must come back as 7.
    const QList<Case> cases{
        {"no schema version is version 0", R"({"app":"Quorvale"})", {}, 0, 2},
        {"a fraction is cut", R"({"app":"Quorvale","schemaVersion":7.9})", {}, 7, 2},
        {"other names under images/ are ignored", R"({"app":"Quorvale","schemaVersion":7})",
         {{"images/" + hash.toUpper() + ".jpg", image}, {"images/x/" + hash + ".jpg", image},
          {"images/" + hash + ".png", image}, {"images/", {}}, {"notes.txt", "hello"}},
         7, 2},
        {"a repeated image counts once", R"({"app":"Quorvale","schemaVersion":7})",
         {{"images/" + hash + ".jpg", image, false}}, 7, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeArchive(archive, replaced(valid, QStringLiteral("manifest.json"), c.manifest) + c.extra);
        Installation target{QStringLiteral("target")};
        const BackupManifest restored = await(target.service->restoreBackup(archive, temp));
        EXPECT_EQ(restored.schemaVersion, c.schemaVersion);
        EXPECT_EQ(restored.images, c.images);
        // No time in the manifest: the time of the restore.
        EXPECT_EQ(restored.createdAt, QDateTime::fromMSecsSinceEpoch(target.device.wall, Qt::UTC));
        EXPECT_EQ(withoutRestoreMarks(target.allTables()), withoutRestoreMarks(home.allTables()));
    }
}

// All cases run against one target that already has data and an id of its own. Its state is
// recorded once and compared after every refusal, so even a small change by any case shows.
TEST_F(Backups, ARefusedArchiveChangesNothing)
{
    fill();
    backup();
    const QList<StoredEntry> valid = readArchive(archive);
    const QString database = scratch.file(QStringLiteral("crafted.sqlite"));
    // A backup database changed by hand: what reading it would run must never run.
    const auto crafted = [&](const QStringList &statements) {
        // QFile::copy does not overwrite an existing file. Without the removal a second call would
        // go on with the database the first one had already altered.
        QFile::remove(database);
        QFile::copy(scratch.file(QStringLiteral("plain.sqlite")), database);
        {
            // The inner block ends the connection before the file's bytes are read, so the changes
            // are in the file by then.
            DatabaseConnection c(database);
            for (const QString &statement : statements)
                c.execute(statement);
        }
        return fileBytes(database);
    };
    {
        // Has to come before the list of cases, whose initializers already call crafted(), which
        // copies this file.
        QFile plain(scratch.file(QStringLiteral("plain.sqlite")));
        plain.open(QIODevice::WriteOnly);
        plain.write(valid.at(1).bytes);
    }
    const QString invalid = currentL10n().backupInvalid();
    struct Case {
        const char *name;
        QList<ArchiveEntry> entries; // empty: a file that is no archive
        QString message;             // empty: any failure
    };
    // A null {} passed to replaced() leaves the entry out. Schema 8 is the first version above the
    // current 7; 10 also tells a numeric comparison from one of text, where "10" sorts before "7".
    // The byte 0xFF cannot occur in UTF-8.
    const QList<Case> cases{
        {"not a ZIP archive", {}, {}},
        {"no manifest", replaced(valid, QStringLiteral("manifest.json"), {}), invalid},
        {"another application", replaced(valid, QStringLiteral("manifest.json"), R"({"app":"Other"})"), invalid},
        {"no database", replaced(valid, QStringLiteral("quorvale.sqlite"), {}), invalid},
        {"the next schema", replaced(valid, QStringLiteral("manifest.json"), R"({"app":"Quorvale","schemaVersion":8})"),
         currentL10n().backupNewerVersion()},
        {"a newer schema", replaced(valid, QStringLiteral("manifest.json"), R"({"app":"Quorvale","schemaVersion":10})"),
         currentL10n().backupNewerVersion()},
        {"a manifest that is no UTF-8", replaced(valid, QStringLiteral("manifest.json"), "{\"app\":\"Quor\xff\"}"),
         QStringLiteral("The backup's manifest is not UTF-8 text")},
        {"a manifest that is no object", replaced(valid, QStringLiteral("manifest.json"), "[1]"),
         QStringLiteral("The backup's manifest is not a JSON object")},
        {"a schema version that is no number",
         replaced(valid, QStringLiteral("manifest.json"), R"({"app":"Quorvale","schemaVersion":"7"})"),
         QStringLiteral("The backup's schema version is not a number")},
        {"an image that is not what its name says",
         replaced(valid, "images/" + covers.at(0) + ".jpg", QByteArray("other bytes")), {}},
        {"a database that is no database", replaced(valid, QStringLiteral("quorvale.sqlite"), QByteArray(4096, 'x')), invalid},
        {"a view in place of a table",
         replaced(valid, QStringLiteral("quorvale.sqlite"),
                  crafted({"DROP TABLE copies", "CREATE VIEW copies AS SELECT * FROM editions"})),
         invalid},
        {"a trigger", replaced(valid, QStringLiteral("quorvale.sqlite"),
                               crafted({"CREATE TRIGGER t AFTER INSERT ON artists BEGIN SELECT 1; END"})),
         invalid},
    };
    Installation target{QStringLiteral("target")};
    MetadataRelease mine;
    mine.title = QStringLiteral("Mine");
    await(target.collection->addToCollection(mine, {}));
    await(target.device.db->setSetting(deviceIdKey, QStringLiteral("target")));
    // Taken after the last write to the target, so the device id set just above is part of what
    // must survive.
    const QStringList before = target.allTables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.entries.isEmpty()) {
            QFile file(archive);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write("not a zip");
        } else {
            writeArchive(archive, c.entries);
        }
        try {
            await(target.service->restoreBackup(archive, temp));
            ADD_FAILURE() << "restored";
        } catch (const std::exception &error) {
            // Cases with an empty message accept whatever text the failure has; the others pin the
            // exact words shown to the user.
            if (!c.message.isEmpty()) {
                EXPECT_EQ(QString::fromUtf8(error.what()), c.message);
            }
        }
        EXPECT_EQ(target.allTables(), before);
        EXPECT_EQ(leftovers(), QStringList());
        // Asks the writer itself besides the tables, so an id it took over from a refused archive
        // would be noticed.
        EXPECT_EQ(target.device.writer.deviceId(), QStringLiteral("target"));
    }
}

// Puts a bad image between many good ones. The restore must throw, yet the good images before it
// stay, each complete with its thumbnail.
TEST_F(Backups, ARestoreThatFailsHalfWayKeepsTheImagesBeforeTheFailureWholeAndNoTemporaryFile)
{
    fill();
    backup();
    QList<ArchiveEntry> made;
    for (const StoredEntry &entry : readArchive(archive))
        made.append({entry.name, entry.bytes, entry.method != 0});
    // Every n gives another colour and so another hash; n stays below 150, which keeps 255 - n in
    // range. The different blue values keep the two batches apart. The bytes are PNG despite the
    // .jpg names.
    const auto images = [](int count, int blue) {
        QList<ArchiveEntry> entries;
        for (int n = 0; n < count; ++n) {
            const QByteArray bytes = png(uniform(8, 8, QColor(n, 255 - n, blue)));
            entries.append({"images/" + imageHashOf(bytes) + ".jpg", bytes, false});
        }
        return entries;
    };
    // Enough images for the restore to commit some while it still stores others.
    const QList<ArchiveEntry> before = images(150, 90);
    const QList<ArchiveEntry> after = images(20, 200);
    const QByteArray notAPicture("not a picture");
    struct Case {
        const char *name;
        ArchiveEntry failing;
    };
    // Both cases carry the same bytes. In the first the name is the hash of something else; in the
    // second the hash matches, so only decoding can fail.
    const QList<Case> cases{
        {"an image that is not what its name says", {"images/" + imageHashOf("other bytes") + ".jpg", notAPicture, false}},
        {"an image that does not decode", {"images/" + imageHashOf(notAPicture) + ".jpg", notAPicture, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeArchive(archive, made + before + QList<ArchiveEntry>{c.failing} + after);
        Installation target{QStringLiteral("target")};
        EXPECT_ANY_THROW(await(target.service->restoreBackup(archive, temp)));
        EXPECT_EQ(leftovers(), QStringList());

        // "images/" is 7 characters long and the hash takes the next 64, which leaves out ".jpg".
        const QString failing = c.failing.name.mid(7, 64);
        EXPECT_FALSE(QFileInfo::exists(target.images->blobPath(failing)));
        for (const ArchiveEntry &entry : before) {
            const QString hash = entry.name.mid(7, 64);
            EXPECT_EQ(fileBytes(target.images->blobPath(hash)), entry.bytes);
            EXPECT_TRUE(QFileInfo::exists(target.images->thumbPath(hash)));
        }
        // Images after the failure may have been stored while it was found; whole, if at all.
        QDirIterator files(target.images->root(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.nextFileInfo());
            // A temporary file with another suffix, anywhere below the image root, fails here.
            ASSERT_EQ(file.suffix(), QStringLiteral("jpg")) << file.filePath().toStdString();
            // path() has neither the file name nor a trailing slash, so this matches files at
            // least one folder below "blobs". Only those are named after the hash of their own
            // bytes.
            if (file.path().contains(QStringLiteral("/blobs/"))) {
                EXPECT_EQ(imageHashOf(fileBytes(file.filePath())), file.completeBaseName());
                EXPECT_TRUE(QFileInfo::exists(target.images->thumbPath(file.completeBaseName())));
            }
        }
    }
}

// A full disk says so in the system's words, not as a number of the ZIP library.
TEST(BackupArchiveWrite, AFullDiskReadsAsNoSpaceLeft)
{
    // On Linux every write to this device fails as if the disk were full; systems without it skip
    // the test.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    TestFolder scratch;
    const QString source = scratch.file(QStringLiteral("quorvale.sqlite"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1 << 20, 'q'));
    }
    try {
        backup_archive::write(QStringLiteral("/dev/full"), {{QStringLiteral("quorvale.sqlite"), source, false}});
        ADD_FAILURE() << "written";
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.endsWith(QStringLiteral("No space left on device"))) << error.what();
        EXPECT_FALSE(message.contains(QStringLiteral("ZIP"))) << error.what();
    }
    // The device must outlive the failure: cleaning up the unfinished output must not delete the
    // target here.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
}
