// The content-addressed store: layout, write-once files, digest checks, lookups and the purge.
#include "support/await.h"
#include "heic_fixture.h"
#include "image_fixtures.h"
#include "support/test_files.h"
#include "support/test_folder.h"

#include "core/file_system_error.h"
#include "services/images/content_file.h"
#include "services/images/image_analysis.h"
#include "services/images/image_errors.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"
#include "services/images/received_images.h"

#include <QFile>
#include <QProcess>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Forms Qt does not write (GIF, progressive JPEG), converted by ImageMagick.
QByteArray encodedByMagick(const QImage &image, const char *format, const QStringList &options = {})
{
    QProcess convert;
    // The picture goes in as PNG on standard input and the result comes back on standard output,
    // so no temporary file is needed. The options stand between the two because ImageMagick
    // applies them to the picture already read, before it is written.
    convert.start(QStringLiteral("convert"),
                  QStringList{QStringLiteral("png:-")} + options + QStringList{QString::fromLatin1(format) + QStringLiteral(":-")});
    convert.write(png(image));
    // Ends the converter's input. Without this it would keep waiting for more PNG data and the
    // wait below would run to its 30-second limit.
    convert.closeWriteChannel();
    convert.waitForFinished(30000);
    // If the program can't be started this is an empty array, not an error, so tests check that
    // the bytes are not empty before drawing conclusions from them.
    return convert.readAllStandardOutput();
}

// Gives each test a new folder and a store rooted in its "images" subfolder, which does not exist
// until something is stored; several tests rely on that. The folder must be declared before the
// store, whose initializer uses it, and so it also outlives the store.
class ImageStoreTest : public testing::Test {
protected:
    TestFolder folder;
    ImageStore store{folder.file(QStringLiteral("images"))};
    // The sides differ by only 20 pixels, so ingesting makes this a 500 x 500 square, while put
    // keeps it at 500 x 480. The tests tell the two ways in apart by this.
    const QByteArray cover = jpeg(checkerboard(500, 480, 25, 40, 210));

    // Builds a path without the key check of blobPath and thumbPath, which throw for names that
    // are no image key; the tests need such names for strays, links and temporary files.
    QString storeFile(const QString &relative) const { return QDir(store.root()).filePath(relative); }
};

// Ingesting re-encodes the picture, so the key is the digest of the stored JPEG and not of the
// bytes handed in.
TEST_F(ImageStoreTest, IngestStoresTheProcessedJpegAndItsThumbnailByHash)
{
    const IngestResult result = await(store.ingestBytes(cover, ImageKind::back, ImageSource::discogs));
    const StoredImage &image = result.image;
    const QString h = image.hash;
    ASSERT_TRUE(isImageHash(h));
    // Comparing the whole listing also proves that no temporary file is left. The folder below
    // blobs or thumbs is the first two digits of the hash.
    EXPECT_EQ(filesBelow(store.root()),
        (QStringList{"blobs/" + h.left(2) + "/" + h + ".jpg", "thumbs/" + h.left(2) + "/" + h + ".jpg"}));

    const QByteArray blob = readFile(store.blobPath(h));
    EXPECT_EQ(imageHashOf(blob), h);
    EXPECT_EQ(sizeOf(blob), QSize(500, 500)); // near-square, so squared
    EXPECT_EQ(sizeOf(readFile(store.thumbPath(h))), QSize(360, 360));
    // The difference hash is taken from the result itself here, so this line checks the other
    // fields; the next one checks the hash against a separate run of the processing.
    EXPECT_EQ(image, (StoredImage{h, 500, 500, image.dhash, ImageKind::back, ImageSource::discogs}));
    EXPECT_EQ(image.dhash, processImage(cover).differenceHash);
    EXPECT_EQ(result.quality, processImage(cover).quality);
}

TEST_F(ImageStoreTest, TheSameImageIsStoredOnceAndNeverRewritten)
{
    const IngestResult first = await(store.ingestBytes(cover, ImageKind::front, ImageSource::photo));
    // An existing file is never compared or replaced: a marker put in its place survives.
    ASSERT_TRUE(writeFile(store.blobPath(first.image.hash), "marker"));
    // Kind and source differ on purpose: they belong to the returned record and have no part in
    // the key, so both calls arrive at the same file.
    const IngestResult second = await(store.ingestBytes(cover, ImageKind::other, ImageSource::imported));
    EXPECT_EQ(second.image.hash, first.image.hash);
    EXPECT_EQ(readFile(store.blobPath(first.image.hash)), "marker");
    EXPECT_EQ(filesBelow(store.root()).size(), 2);
}

TEST_F(ImageStoreTest, IngestFileReadsTheFileAndDefaultsToPhoto)
{
    ASSERT_TRUE(writeFile(folder.file("cover.jpg"), cover));
    const IngestResult result = await(store.ingestFile(folder.file("cover.jpg"), ImageKind::front));
    EXPECT_EQ(result.image.source, ImageSource::photo);
    EXPECT_TRUE(QFileInfo::exists(store.blobPath(result.image.hash)));

    // A file that can't be read is a FileSystemError, whereas one that is read but holds no
    // picture is an ImageFormatError.
    EXPECT_THROW(await(store.ingestFile(folder.file("missing.jpg"), ImageKind::front)), FileSystemError);
}

TEST_F(ImageStoreTest, UndecodableInputIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_TRUE(writeFile(folder.file("empty.jpg"), {}));
    // The task is moved into await inside the try block, so its exception surfaces there. An
    // exception of another type is not caught and fails the test.
    const auto expectRefused = [&](auto task) {
        try {
            await(std::move(task));
            ADD_FAILURE() << "accepted";
        } catch (const ImageFormatError &error) {
            EXPECT_STREQ(error.what(), "Bild konnte nicht gelesen werden");
        }
    };
    expectRefused(store.ingestBytes("definitely not an image", ImageKind::front, ImageSource::photo));
    expectRefused(store.ingestBytes({}, ImageKind::front, ImageSource::photo));
    // The empty file exists and can be read, so the refusal comes from decoding and not from the
    // file system.
    expectRefused(store.ingestFile(folder.file("empty.jpg"), ImageKind::front));
    // Not even the root folder was made, which shows that decoding comes before any step that
    // touches the store.
    EXPECT_FALSE(QFileInfo::exists(store.root()));
}

// Unlike ingesting, put must keep the bytes exactly, because the given hash has to go on naming
// them.
TEST_F(ImageStoreTest, PutStoresReceivedBytesUnchangedWithAThumbnail)
{
    const QString h = imageHashOf(cover);
    await(store.put(h, cover));
    EXPECT_EQ(readFile(store.blobPath(h)), cover);
    // Nothing is squared here: the longer side shrinks from 500 to 360 and the other to 480 * 360
    // / 500 = 345.6, rounded to 346.
    EXPECT_EQ(sizeOf(readFile(store.thumbPath(h))), QSize(360, 346));
}

TEST_F(ImageStoreTest, PutWritesOnlyAMissingThumbnail)
{
    const QString h = imageHashOf(cover);
    // The marker is no picture, so the thumbnail expected below can only come from the bytes
    // passed to put, not from the file already there.
    ASSERT_TRUE(writeFile(store.blobPath(h), "marker"));
    await(store.put(h, cover));
    EXPECT_EQ(readFile(store.blobPath(h)), "marker");
    EXPECT_TRUE(QFileInfo::exists(store.thumbPath(h)));
}

TEST_F(ImageStoreTest, PutWithAHashThatDoesNotMatchWritesNothing)
{
    const QString actual = imageHashOf(cover);
    const QString other = imageHashOf("other bytes");
    // The comparison is exact text: a valid hash of other bytes, the right hash in capitals, a
    // relative path and an empty string are all refused in the same way.
    for (const QString &given : {other, actual.toUpper(), QStringLiteral("../../../outside"), QString()}) {
        try {
            await(store.put(given, cover));
            ADD_FAILURE() << qPrintable(given) << " accepted";
        } catch (const ImageHashMismatchError &error) {
            // Even the strings that are no key at all give the mismatch error, not
            // InvalidImageHashError, so the digest is compared before a path is built from the
            // given hash.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Bildprüfsumme stimmt nicht: erwartet %1, erhalten %2").arg(given, actual));
        }
    }
    // Lists the whole test folder and not just the store, so a file written next to the store
    // would show as well.
    EXPECT_EQ(filesBelow(folder.path()), QStringList{});
}

// Many received images stored together: none is in the store until the commit, then each with its
// thumbnail; a refused one writes nothing, and a batch never committed leaves no file behind.
TEST_F(ImageStoreTest, ReceivedImagesAreStoredTogetherOnCommitAndDroppedWithoutIt)
{
    // Smaller than the 360-pixel thumbnail size, to show that a thumbnail is never enlarged: it
    // stays 300 x 200 below.
    const QByteArray second = jpeg(checkerboard(300, 200, 10, 90, 30));
    const QString first = imageHashOf(cover);
    const QString other = imageHashOf(second);
    {
        ReceivedImages received(store);
        await(received.add(first, cover));
        await(received.add(other, second));
        EXPECT_THROW(await(received.add(imageHashOf("other bytes"), cover)), ImageHashMismatchError);
        // Two accepted images with a blob and a thumbnail each make four; the refused one added
        // nothing.
        EXPECT_EQ(received.pendingFiles(), 4);
        EXPECT_EQ(store.displayFile(first), std::nullopt);

        await(received.commit());
        EXPECT_EQ(readFile(store.blobPath(first)), cover);
        EXPECT_EQ(readFile(store.blobPath(other)), second);
        EXPECT_EQ(sizeOf(readFile(store.thumbPath(first))), QSize(360, 346));
        EXPECT_EQ(sizeOf(readFile(store.thumbPath(other))), QSize(300, 200));
    }
    // Taken after the batch object is gone: its destructor must leave committed files alone.
    const QStringList stored = filesBelow(store.root());
    EXPECT_EQ(stored.size(), 4);
    {
        const QByteArray third = jpeg(checkerboard(64, 64, 8, 0, 255));
        // This batch ends with its scope and without a commit, so the destructor has to drop both
        // pending files. The listing afterwards would show a leftover temporary file too.
        ReceivedImages received(store);
        await(received.add(imageHashOf(third), third));
        EXPECT_EQ(received.pendingFiles(), 2);
    }
    EXPECT_EQ(filesBelow(store.root()), stored);
}

TEST_F(ImageStoreTest, PicturesThatCannotBeTrustedAreRefusedByEveryWayInAndLeaveTheStoreAsItWas)
{
    // One good image is stored first, so the listing after each refusal also shows that existing
    // files were left alone.
    await(store.ingestBytes(cover, ImageKind::front, ImageSource::photo));
    const QStringList before = filesBelow(store.root());
    // A real file for the SVG case to point at, so that the link in it can be resolved if anything
    // tries to draw it.
    ASSERT_TRUE(writeFile(folder.file("private.png"), png(uniform(8, 8, Qt::red))));
    const QByteArray shot = jpeg(horizontalGradient(320, 240));
    // FF DA is the JPEG marker that starts a scan.
    const qsizetype scan = shot.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    // The two bytes after the marker give the length of the scan header, high byte first and
    // counting themselves. Length bytes 00 0C, for example, mean 12, so the picture data starts at
    // scan + 14. The casts matter because a signed char of 0x80 or more would turn negative and
    // spoil the sum.
    const qsizetype scanData = scan + 2 + ((uchar(shot.at(scan + 2)) << 8) | uchar(shot.at(scan + 3)));
    const QByteArray gif = encodedByMagick(horizontalGradient(64, 48), "gif");
    // Plane interlacing makes a progressive JPEG, which spreads the picture over several scans.
    const QByteArray progressive =
        encodedByMagick(horizontalGradient(320, 240), "jpeg", {QStringLiteral("-interlace"), QStringLiteral("Plane")});
    const QByteArray bmp = encoded(horizontalGradient(64, 48), "BMP");
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // The cut files keep a valid beginning, so a check of the header alone would accept them. The
    // progressive one even keeps its earlier scans whole, from which a lenient decoder could still
    // draw a coarser picture.
    const Case cases[] = {
        {"an SVG that draws a local file",
         "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='64' height='64'>"
         "<image xlink:href='file://" + folder.file("private.png").toUtf8() + "' width='64' height='64'/></svg>"},
        {"a JPEG cut right after its header", shot.left(scanData)},
        {"a JPEG cut inside its picture data", shot.left(scanData + (shot.size() - scanData) / 2)},
        {"a progressive JPEG cut between its scans", progressive.left(progressive.lastIndexOf("\xFF\xDA"))},
        {"a GIF cut inside its picture data", gif.left(gif.size() * 2 / 3)},
        {"a BMP cut inside its rows", bmp.left(bmp.size() * 2 / 3)},
        {"a picture written as text (XPM)", encoded(uniform(4, 4, Qt::blue), "XPM")},
        {"bytes that are no image", "definitely not an image"},
    };
    for (const Case &c : cases) {
        // An encoder that failed would give empty bytes, which are refused anyway, and the case
        // would pass without testing its cut.
        ASSERT_FALSE(c.bytes.isEmpty()) << c.what;
        ASSERT_TRUE(writeFile(folder.file("picked"), c.bytes));
        EXPECT_THROW(await(store.ingestBytes(c.bytes, ImageKind::front, ImageSource::photo)), ImageFormatError) << c.what;
        EXPECT_THROW(await(store.ingestFile(folder.file("picked"), ImageKind::front)), ImageFormatError) << c.what;
        // The hash is computed from the damaged bytes themselves, so the digest check passes and
        // the refusal must come from decoding.
        EXPECT_THROW(await(store.put(imageHashOf(c.bytes), c.bytes)), ImageFormatError) << c.what;
        EXPECT_EQ(filesBelow(store.root()), before) << c.what;
    }
    // The same pictures whole are taken.
    for (const QByteArray &whole : {shot, progressive, gif, bmp})
        EXPECT_NO_THROW(await(store.ingestBytes(whole, ImageKind::front, ImageSource::photo)));
}

// The type of the file has to be checked before its content is read: an ordinary open of the pipe
// would wait for a writer, and reading the device would never end.
TEST_F(ImageStoreTest, OnlyRegularFilesWithinTheSizeLimitAreRead)
{
    const QString fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString large = folder.file("large.jpg");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        ASSERT_TRUE(file.resize(ImageStore::maxFileBytes + 1)); // sparse: nothing is written
    }
    struct Case {
        const char *what;
        QString path;
        const char *reason;
    };
    // A device reports no useful size, so the size limit alone would not stop /dev/zero.
    const Case cases[] = {
        {"a pipe nobody writes to", fifo, "not a regular file"},
        {"a device that never ends", QStringLiteral("/dev/zero"), "not a regular file"},
        {"a folder", folder.path(), "not a regular file"},
        {"a file above the limit", large, "larger than"},
    };
    for (const Case &c : cases) {
        try {
            await(store.ingestFile(c.path, ImageKind::front));
            ADD_FAILURE() << c.what << " was read";
        } catch (const FileSystemError &error) {
            // Looking for the reason in the text shows that each file was refused by the intended
            // check and not by some other failure.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.reason))) << c.what << ": " << error.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(store.root()));
}

TEST_F(ImageStoreTest, HashesThatAreNotImageKeysNeverBecomePaths)
{
    ASSERT_TRUE(writeFile(folder.file("secret.jpg"), "outside the store"));
    const QString h = imageHashOf(cover);
    // Besides the paths, these are near misses of a real key: capitals, 63 digits, 65 digits, and
    // 64 characters with a slash as the first. Asking for a path throws, while the lookups answer
    // as for an image that isn't there.
    for (const QString &hash : {QStringLiteral("../../secret"), QStringLiteral("/etc/passwd"), h.toUpper(), h.left(63),
             h + "0", QString(h).replace(0, 1, "/"), QString()}) {
        EXPECT_THROW(store.blobPath(hash), InvalidImageHashError) << qPrintable(hash);
        EXPECT_THROW(store.thumbPath(hash), InvalidImageHashError) << qPrintable(hash);
        EXPECT_EQ(await(store.read(hash)), std::nullopt) << qPrintable(hash);
        EXPECT_EQ(store.displayFile(hash, true), std::nullopt) << qPrintable(hash);
    }
}

// Goes through the four states of an image: no file, thumbnail only, both, full image only. By
// default displayFile prefers the thumbnail and with true the full image, and each falls back to
// the other; read returns full images only.
TEST_F(ImageStoreTest, ReadAndDisplayFile)
{
    const QString h = imageHashOf(cover);
    EXPECT_EQ(await(store.read(h)), std::nullopt);
    EXPECT_EQ(store.displayFile(h), std::nullopt);
    EXPECT_EQ(store.displayFile(h, true), std::nullopt);

    // Not a picture, which is enough here: displayFile goes by the presence of the file and does
    // not decode it.
    ASSERT_TRUE(writeFile(store.thumbPath(h), "thumb"));
    EXPECT_EQ(store.displayFile(h), store.thumbPath(h));
    EXPECT_EQ(store.displayFile(h, true), store.thumbPath(h));
    // A thumbnail never stands in for the image here, since its bytes would not match the hash.
    EXPECT_EQ(await(store.read(h)), std::nullopt);

    ASSERT_TRUE(writeFile(store.blobPath(h), cover));
    EXPECT_EQ(store.displayFile(h), store.thumbPath(h));
    EXPECT_EQ(store.displayFile(h, true), store.blobPath(h));
    EXPECT_EQ(await(store.read(h)), cover);

    QFile::remove(store.thumbPath(h));
    EXPECT_EQ(store.displayFile(h), store.blobPath(h));
}

TEST_F(ImageStoreTest, PurgeDeletesUnreferencedImagesAndCountsFullImages)
{
    const QString kept = imageHashOf("kept"), dropped = imageHashOf("dropped"), orphan = imageHashOf("orphan");
    for (const QString &h : {kept, dropped}) {
        ASSERT_TRUE(writeFile(store.blobPath(h), "x"));
        ASSERT_TRUE(writeFile(store.thumbPath(h), "x"));
    }
    // A thumbnail without its full image: the purge deletes it but does not count it.
    ASSERT_TRUE(writeFile(store.thumbPath(orphan), "x"));
    ASSERT_TRUE(writeFile(store.blobPath(dropped) + ".1a2b3c.tmp", "x"));
    ASSERT_TRUE(writeFile(storeFile("stray.jpg"), "x"));

    // Three files go, the blob and thumbnail of the dropped image and the orphaned thumbnail, but
    // only the one blob counts. The temporary file and the stray one are not the purge's to
    // delete.
    EXPECT_EQ(await(store.purgeUnreferenced({kept})), 1);
    QStringList left{"blobs/" + dropped.left(2) + "/" + dropped + ".jpg.1a2b3c.tmp",
        "blobs/" + kept.left(2) + "/" + kept + ".jpg", "stray.jpg", "thumbs/" + kept.left(2) + "/" + kept + ".jpg"};
    left.sort();
    EXPECT_EQ(filesBelow(store.root()), left);

    // With nothing referenced the kept image goes too, which counts as one again; the temporary
    // file and the stray one are the two left.
    EXPECT_EQ(await(store.purgeUnreferenced({})), 1);
    EXPECT_EQ(filesBelow(store.root()).size(), 2);
}

// A removable name is blobs or thumbs, the folder of the hash's first two digits, the 64-digit
// lower-case hash with .jpg, then a dot, six letters or digits and .tmp.
TEST_F(ImageStoreTest, OnlyTheTemporaryFilesOfImageWritesAreRemoved)
{
    // A second back, so that no file made below is older than this, even if its time is cut to
    // whole seconds.
    const QDateTime writtenFrom = QDateTime::currentDateTimeUtc().addSecs(-1);
    const QString h = imageHashOf("cover");
    const QString blob = "blobs/" + h.left(2) + "/" + h + ".jpg";
    const QString thumb = "thumbs/" + h.left(2) + "/" + h + ".jpg";
    QString elsewhere = imageHashOf("elsewhere");
    // Finds a hash that belongs in another folder. If its first two digits were the same, the case
    // for a wrong folder would be a proper temporary file and be removed.
    for (int n = 0; elsewhere.left(2) == h.left(2); ++n)
        elsewhere = imageHashOf(QByteArray::number(n));
    // The name a real batch gives the temporary file of a blob, taken while the batch still holds it.
    QString batchTemporary;
    {
        ContentFile::Batch batch;
        batch.write(storeFile(blob), "bytes");
        const QStringList written = filesBelow(store.root());
        // The write leaves just one file before a commit, so this is the temporary one.
        ASSERT_EQ(written.size(), 1);
        batchTemporary = written.constFirst();
    }
    struct Case {
        QString file;
        bool removed;
    };
    // The first four must go. The others are the finished files themselves or break the pattern in
    // one place: five or seven characters, a hyphen, another ending, a changed hash or a folder
    // too few, too many or wrong.
    const QList<Case> cases{
        {batchTemporary, true},
        {blob + ".aB3xZ9.tmp", true},
        {thumb + ".Qwerty.tmp", true},
        {blob + ".1a2b3c.tmp", true},
        {blob, false},
        {thumb, false},
        {blob + ".aB3xZ.tmp", false},
        {blob + ".aB3xZ9a.tmp", false},
        {blob + ".aB-xZ9.tmp", false},
        {blob + ".aB3xZ9.TMP", false},
        {blob + ".aB3xZ9.tmp.part", false},
        {"blobs/" + h.left(2) + "/" + h.toUpper() + ".jpg.aB3xZ9.tmp", false},
        {"blobs/" + h.left(2) + "/" + h + ".png.aB3xZ9.tmp", false},
        {"blobs/" + h.left(2) + "/" + h.left(63) + ".jpg.aB3xZ9.tmp", false},
        {"blobs/" + h.left(2) + "/" + elsewhere + ".jpg.aB3xZ9.tmp", false}, // not its hash's folder
        {"blobs/" + h.left(2) + "/notes.tmp", false},
        {"blobs/" + h + ".jpg.aB3xZ9.tmp", false},
        {h + ".jpg.aB3xZ9.tmp", false},
        {"covers/" + h.left(2) + "/" + h + ".jpg.aB3xZ9.tmp", false},
        {"blobs/" + h.left(2) + "/" + h.left(2) + "/" + h + ".jpg.aB3xZ9.tmp", false},
    };
    QStringList kept;
    for (const Case &c : cases) {
        ASSERT_TRUE(writeFile(storeFile(c.file), "x")) << c.file.toStdString();
        if (!c.removed)
            kept.append(c.file);
    }
    // A link named like a temporary file is no file a write made; neither it nor its target goes.
    const QString target = folder.file(QStringLiteral("target.jpg"));
    ASSERT_TRUE(writeFile(target, "the user's own file"));
    // The name fits the pattern fully, so being a link is all that spares it.
    const QString link = thumb + ".LiNkEd.tmp";
    ASSERT_TRUE(QFile::link(target, storeFile(link)));
    kept.append(link);
    kept.sort();

    // Files written since the given time are a write under way: none goes.
    EXPECT_EQ(await(store.removeTemporaries(writtenFrom)), 0);
    // The cutoff lies a second ahead so that the files just written count as old; four is the
    // number of cases marked for removal.
    EXPECT_EQ(await(store.removeTemporaries(QDateTime::currentDateTimeUtc().addSecs(1))), 4);
    EXPECT_EQ(filesBelow(store.root()), kept);
    EXPECT_EQ(readFile(target), "the user's own file");
    // A store whose root was never created gives zero and no error.
    EXPECT_EQ(await(ImageStore(folder.file(QStringLiteral("nothing"))).removeTemporaries(QDateTime::currentDateTimeUtc())), 0);
}

TEST_F(ImageStoreTest, PurgeOfAStoreWithoutFoldersDeletesNothing)
{
    EXPECT_EQ(await(store.purgeUnreferenced({})), 0);
}

TEST_F(ImageStoreTest, PurgeDoesNotFollowLinksOutOfTheStore)
{
    const QString outside = folder.file("outside");
    const QString photo = QDir(outside).filePath(imageHashOf("photo") + ".jpg");
    ASSERT_TRUE(writeFile(photo, "the user's own file"));
    QDir().mkpath(storeFile("blobs"));
    QDir().mkpath(storeFile("thumbs/ab"));
    ASSERT_TRUE(QFile::link(outside, storeFile("blobs/ab")));
    ASSERT_TRUE(QFile::link(photo, storeFile("thumbs/ab/" + imageHashOf("photo") + ".jpg")));

    // Nothing is referenced, so the user's file would be deleted if the purge went through either
    // link.
    await(store.purgeUnreferenced({}));
    EXPECT_EQ(readFile(photo), "the user's own file");
    // The link named like a thumbnail is itself removed; its target stays.
    EXPECT_FALSE(QFileInfo(storeFile("thumbs/ab/" + imageHashOf("photo") + ".jpg")).isSymLink());

    // A kind folder that is itself a link is not entered either.
    QDir(storeFile("blobs")).removeRecursively();
    ASSERT_TRUE(QFile::link(outside, storeFile("blobs")));
    await(store.purgeUnreferenced({}));
    EXPECT_EQ(readFile(photo), "the user's own file");
}

} // namespace

// At 4:3 the picture is too far from square to be squared and nothing enlarges it, so 160 x 120
// must come back unchanged. The GIF needs ImageMagick because Qt has no writer for it.
TEST_F(ImageStoreTest, EveryPictureTypeTheAlbumPageAcceptsIsStoredFromItsFile)
{
    const QImage picture = horizontalGradient(160, 120);
    const QList<std::pair<const char *, QByteArray>> files{
        {"a.png", encoded(picture, "PNG")},   {"a.jpg", encoded(picture, "JPEG")},
        {"a.webp", encoded(picture, "WEBP")}, {"a.tiff", encoded(picture, "TIFF")},
        {"a.bmp", encoded(picture, "BMP")},   {"a.gif", encodedByMagick(picture, "gif")},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        // Encoding to a format whose Qt plugin is absent yields empty bytes; this reports the
        // absent encoder instead of a refusal by the store.
        ASSERT_FALSE(bytes.isEmpty()) << "no encoder for " << name;
        ASSERT_TRUE(writeFile(folder.file(QString::fromLatin1(name)), bytes));
        const IngestResult stored = await(store.ingestFile(folder.file(QString::fromLatin1(name)), ImageKind::other,
                                                           ImageSource::imported));
        EXPECT_EQ(stored.image.width, 160);
        EXPECT_EQ(stored.image.height, 120);
    }
}

TEST_F(ImageStoreTest, AHeicPhotoIsStoredFromItsFile)
{
    // HEVC encoding is an optional part of libheif, so its absence says nothing about the store
    // and skips the test instead of failing it.
    if (!canEncodeHeic())
        GTEST_SKIP() << "this libheif has no HEVC encoder to make the HEIC fixture";
    const QByteArray bytes = heic(horizontalGradient(160, 120));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(writeFile(folder.file(QStringLiteral("IMG_0001.HEIC")), bytes));
    const IngestResult stored = await(
        store.ingestFile(folder.file(QStringLiteral("IMG_0001.HEIC")), ImageKind::front, ImageSource::imported));
    EXPECT_EQ(stored.image.width, 160);
    EXPECT_EQ(stored.image.height, 120);
    EXPECT_EQ(stored.image.kind, ImageKind::front);
    // Stored as the JPEG every other picture becomes.
    EXPECT_TRUE(readFile(store.blobPath(stored.image.hash)).startsWith("\xFF\xD8"));
}
