/*
 * Keeps cover images as files whose paths follow from the hash of their content. A picked picture
 * is processed, hashed and written as image and thumbnail, while bytes received under a known hash
 * go through ReceivedImages, which checks them first. The asynchronous methods pack their work
 * into a lambda holding its own copies of the paths and arguments and hand it to a worker;
 * displayFile alone looks at the disk on the caller's thread. Two clean-up passes walk the same
 * folders, one for unreferenced images and one for temporary files left by interrupted writes.
 */
#include "services/images/image_store.h"

#include "core/file_system_error.h"
#include "core/regular_file.h"
#include "core/run_on_worker.h"
#include "services/images/content_file.h"
#include "services/images/image_analysis.h"
#include "services/images/image_codec.h"
#include "services/images/image_errors.h"
#include "services/images/image_hash.h"
#include "services/images/received_images.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quorvale {

namespace {

const QString kBlobs = QStringLiteral("blobs");
const QString kThumbs = QStringLiteral("thumbs");
const QString kExtension = QStringLiteral(".jpg");

// For the root "/data" and a hash starting with "ab12", the blob path is
// "/data/blobs/ab/ab12….jpg". The check comes first because the hash becomes both a folder and a
// file name. An empty root gives a path relative to the working directory.
QString storedPath(const QString &root, const QString &kind, const QString &hash)
{
    if (!isImageHash(hash))
        throw InvalidImageHashError(hash);
    // Joined by hand rather than through QDir: a sync run asks for the paths of every stored image.
    const QString relative = kind + QLatin1Char('/') + hash.left(2) + QLatin1Char('/') + hash + kExtension;
    if (root.isEmpty())
        return relative;
    return root.endsWith(QLatin1Char('/')) ? root + relative : root + QLatin1Char('/') + relative;
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(QStringLiteral("Cannot open file"), path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so only the error state tells a cut-off
    // read from a complete one.
    if (file.error() != QFile::NoError)
        throw FileSystemError(QStringLiteral("Cannot read file"), path, file.errorString());
    return bytes;
}

// Deletes the unreferenced ".jpg" files below one kind folder. No link to a folder is followed (nor a
// kind folder that is itself a link), so the purge never reaches outside the store; a link named like
// an image is removed as a link, leaving its target alone.
int purgeFolder(const QString &folder, const QSet<QString> &referenced)
{
    // isDir also holds for a link to a folder, hence the separate test for links. A missing folder
    // is simply nothing to purge.
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return 0;
    int deleted = 0;
    // System makes the listing include links whose target is gone, so these are purged too.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = entries.fileName();
        // The name without its extension is looked up as the hash. Any other ".jpg" name is never
        // in the set and so is deleted as well.
        if (!name.endsWith(kExtension) || referenced.contains(name.chopped(kExtension.size())))
            continue;
        QFile file(path);
        if (!file.remove())
            throw FileSystemError(QStringLiteral("Cannot delete file"), path, file.errorString());
        ++deleted;
    }
    return deleted;
}

// The temporary file of a stored image's write: the image's name, then the writer's suffix. The hash
// must belong in the folder it lies in.
const QRegularExpression &temporaryName()
{
    static const QRegularExpression pattern = [] {
        QString suffix = QRegularExpression::escape(ContentFile::temporarySuffix);
        // Escaping leaves letters alone, so the placeholder survives it and can be replaced
        // afterwards by the characters a temporary name may have there.
        suffix.replace(QStringLiteral("XXXXXX"), QStringLiteral("[A-Za-z0-9]{6}"));
        return QRegularExpression(QStringLiteral("^([0-9a-f]{2})[0-9a-f]{62}") + QRegularExpression::escape(kExtension)
                                  + suffix + QLatin1Char('$'));
    }();
    return pattern;
}

// Deletes the temporary files in the hash folders of one kind folder. As in the purge, no link is
// followed or removed.
int removeTemporariesIn(const QString &folder, const QDateTime &leftBefore)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink())
        return 0;
    int deleted = 0;
    // The wildcard only narrows the listing; temporaryName decides. Each X of the suffix becomes a
    // "?", which accepts any character.
    const QString temporaryFilter = QLatin1Char('*') + QString(ContentFile::temporarySuffix).replace(QLatin1Char('X'), QLatin1Char('?'));
    const QDir kind(folder);
    for (const QString &prefix : kind.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QDir hashes(kind.filePath(prefix));
        for (const QString &name : hashes.entryList({temporaryFilter}, QDir::Files | QDir::NoSymLinks)) {
            const QRegularExpressionMatch match = temporaryName().match(name);
            // A file whose name starts with "ab" is only taken from the folder "ab"; anywhere else
            // it is not a leftover of this store's writes and stays.
            if (!match.hasMatch() || match.capturedView(1) != prefix)
                continue;
            // A file with exactly the limit's time is kept, since it may belong to a write that
            // has just begun.
            if (QFileInfo(hashes.filePath(name)).lastModified() >= leftBefore)
                continue;
            QFile file(hashes.filePath(name));
            if (!file.remove())
                throw FileSystemError(QStringLiteral("Cannot delete file"), file.fileName(), file.errorString());
            ++deleted;
        }
    }
    return deleted;
}

} // namespace

// BackupArchiveReader::nextImage holds the images of a backup to this same limit.
const qint64 ImageStore::maxFileBytes = kMaxDecodedPixels * 3 + (1 << 20);

ImageStore::ImageStore(QString root)
    : _root(std::move(root))
{
}

QString ImageStore::blobPath(const QString &hash) const
{
    return storedPath(_root, kBlobs, hash);
}

QString ImageStore::thumbPath(const QString &hash) const
{
    return storedPath(_root, kThumbs, hash);
}

QCoro::Task<IngestResult> ImageStore::ingestBytes(QByteArray bytes, ImageKind kind, ImageSource source)
{
    auto work = [root = _root, bytes = std::move(bytes), kind, source] {
        const ProcessedImage processed = processImage(bytes);
        // The hash is taken from the processed JPEG, not from the bytes passed in, so pictures
        // that process to the same JPEG share one pair of files. The thumbnail is filed under the
        // full image's hash, not its own.
        const QString hash = imageHashOf(processed.fullJpeg);
        ContentFile::writeIfMissing(storedPath(root, kBlobs, hash), processed.fullJpeg);
        ContentFile::writeIfMissing(storedPath(root, kThumbs, hash), processed.thumbnailJpeg);
        const StoredImage image{hash, processed.width, processed.height, processed.differenceHash, kind, source};
        return IngestResult{image, processed.quality};
    };
    co_return co_await runOnWorker(std::move(work));
}

QCoro::Task<IngestResult> ImageStore::ingestFile(QString path, ImageKind kind, ImageSource source)
{
    // The path is copied because the worker runs while this coroutine is suspended. A refused file
    // throws from the first await, before any processing.
    auto work = [path] { return readRegularFile(path, maxFileBytes); };
    QByteArray bytes = co_await runOnWorker(std::move(work));
    co_return co_await ingestBytes(std::move(bytes), kind, source);
}

QCoro::Task<void> ImageStore::put(QString hash, QByteArray bytes)
{
    // A batch of one image. The commit is what places the files in the store: without it they
    // would be dropped together with the batch.
    ReceivedImages received(*this);
    co_await received.add(std::move(hash), std::move(bytes));
    co_await received.commit();
}

QCoro::Task<std::optional<QByteArray>> ImageStore::read(QString hash) const
{
    // Checked here because blobPath would throw, while a text that is no hash should read as not
    // stored. A file that exists but cannot be read does throw.
    if (!isImageHash(hash))
        co_return std::nullopt;
    const QString path = blobPath(hash);
    auto work = [path]() -> std::optional<QByteArray> {
        if (!QFileInfo::exists(path))
            return std::nullopt;
        return readWholeFile(path);
    };
    co_return co_await runOnWorker(std::move(work));
}

std::optional<QString> ImageStore::displayFile(const QString &hash, bool preferFull) const
{
    if (!isImageHash(hash))
        return std::nullopt;
    const QString full = blobPath(hash);
    const QString thumb = thumbPath(hash);
    // The order of the list is the preference. The second candidate covers an image of which only
    // one of the two files is there.
    for (const QString &candidate : preferFull ? QStringList{full, thumb} : QStringList{thumb, full}) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return std::nullopt;
}

QCoro::Task<int> ImageStore::purgeUnreferenced(QSet<QString> referenced) const
{
    const QDir root(_root);
    auto work = [blobs = root.filePath(kBlobs), thumbs = root.filePath(kThumbs), referenced] {
        const int deleted = purgeFolder(blobs, referenced);
        // This count is dropped, or an image with both files would count twice. A failure among
        // the blobs throws before any thumbnail is touched; a later purge finds the rest.
        purgeFolder(thumbs, referenced);
        return deleted;
    };
    co_return co_await runOnWorker(std::move(work));
}

QCoro::Task<int> ImageStore::removeTemporaries(QDateTime leftBefore) const
{
    const QDir root(_root);
    auto work = [blobs = root.filePath(kBlobs), thumbs = root.filePath(kThumbs), leftBefore] {
        // Both counts are added, unlike in the purge, because every temporary file stands for a
        // write of its own.
        return removeTemporariesIn(blobs, leftBefore) + removeTemporariesIn(thumbs, leftBefore);
    };
    co_return co_await runOnWorker(std::move(work));
}

} // namespace quorvale
