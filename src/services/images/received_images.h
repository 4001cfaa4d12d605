#pragma once

#include "services/images/content_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>

namespace quorvale {

class ImageStore;

// Images received under a known hash, stored together: each is checked and written as it is
// added, and `commit` puts every image added so far in the store at once (ContentFile::Batch), so
// a thousand images wait for the disk twice, not two thousand times. Images added and not committed
// are dropped with the last copy of the batch, even while a worker still writes one.
class ReceivedImages {
public:
    explicit ReceivedImages(const ImageStore &store);

    // Checks the bytes and writes them and their thumbnail if missing, on a worker. Throws
    // ImageHashMismatchError when hash is not the bytes' SHA-256 and ImageFormatError when they do
    // not decode, either way writing nothing; FileSystemError when a file cannot be written.
    QCoro::Task<void> add(QString hash, QByteArray bytes);
    // On a worker; afterwards every image added before is stored. Throws FileSystemError.
    QCoro::Task<void> commit();
    // Files written and not yet committed (two for most images).
    qsizetype pendingFiles() const { return _files->pending(); }

private:
    QString _root;
    std::shared_ptr<ContentFile::Batch> _files = std::make_shared<ContentFile::Batch>();
};

} // namespace quorvale
