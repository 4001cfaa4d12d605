#pragma once

#include "domain/stored_image.h"
#include "services/images/image_quality.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

// What ingesting a picture gives: the stored image and the quality of the processed picture.
struct IngestResult {
    StoredImage image;
    ImageQuality quality;
};

// The content-addressed store of cover images: every image is a JPEG under "blobs" named by the
// SHA-256 of its bytes, with a thumbnail under "thumbs", each in a subfolder named by the hash's first
// two digits. Files are written once and never change, so the store needs no lock.
//
// The store must outlive the tasks it returns. Picture work, digests and file access run on
// short-lived workers; the tasks resume on the caller's thread.
class ImageStore {
public:
    // The largest picture file ingestFile reads: an uncompressed 8-bit colour picture at the
    // decoder's pixel limit, with room for its headers.
    static const qint64 maxFileBytes;

    explicit ImageStore(QString root);

    const QString &root() const { return _root; }

    // Processes any raster picture into the stored JPEG and thumbnail. Throws ImageFormatError for
    // bytes no decoder accepts (see decodeImage), before anything is written.
    QCoro::Task<IngestResult> ingestBytes(QByteArray bytes, ImageKind kind, ImageSource source);
    // The same for a file the user chose: only a regular file of at most maxFileBytes is read
    // (FileSystemError otherwise).
    QCoro::Task<IngestResult> ingestFile(QString path, ImageKind kind, ImageSource source = ImageSource::photo);

    // Stores bytes received under a known hash byte for byte, and their thumbnail if missing.
    // Throws ImageHashMismatchError when hash is not the bytes' SHA-256, and ImageFormatError when
    // they do not decode; either way nothing is written.
    QCoro::Task<void> put(QString hash, QByteArray bytes);

    // The full image's bytes, or none when it is not stored (or hash is not an image hash).
    QCoro::Task<std::optional<QByteArray>> read(QString hash) const;

    // Paths computed only; their files need not exist. Throw InvalidImageHashError for a text that is
    // not 64 lower-case hexadecimal digits.
    QString blobPath(const QString &hash) const;
    QString thumbPath(const QString &hash) const;

    // A file to show without waiting: the thumbnail unless the full image is preferred, falling back to
    // whichever exists; none when neither does (or hash is not an image hash).
    std::optional<QString> displayFile(const QString &hash, bool preferFull = false) const;

    // Deletes every stored ".jpg" whose hash is not referenced; gives the number of full images deleted.
    QCoro::Task<int> purgeUnreferenced(QSet<QString> referenced) const;

    // Deletes the temporary files of image writes last written before `leftBefore`; gives how many.
    // Given the time this start began, they are the ones a crash cut short: a write under way in this
    // process only holds newer ones, and the instance lock keeps other processes off the store.
    QCoro::Task<int> removeTemporaries(QDateTime leftBefore) const;

private:
    QString _root;
};

} // namespace quorvale
