#pragma once

#include "services/images/content_file.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvale {

class ImageStore;

// Images received under a known hash, stored together: each is checked and written as it is
// added, and `commit` puts every image added so far in the store at once (ContentFile::Batch),
// flushing their files together and then their folders once for all of them. Images added and
// not committed are dropped with the last copy of the batch, even while a worker still writes one.
class ReceivedImages {
public:
    // Images added before a commit is started beside the adding (`commitWhenDue`). Each commit
    // flushes the folders its images lie in: the fewer commits the fewer flushes, the more the more
    // a run cut short by a crash fetches again.
    static constexpr qsizetype imagesPerCommit = 100;

    explicit ReceivedImages(const ImageStore &store);
    // A commit under way refers to this.
    ReceivedImages(const ReceivedImages &) = delete;
    ReceivedImages &operator=(const ReceivedImages &) = delete;

    // Checks the bytes and writes them and their thumbnail if missing, on a worker. Throws
    // ImageHashMismatchError when hash is not the bytes' SHA-256 and ImageFormatError when they do
    // not decode, either way writing nothing; FileSystemError when a file cannot be written.
    QCoro::Task<void> add(QString hash, QByteArray bytes);
    // On a thread kept for commits; afterwards every image added before is stored. Throws
    // FileSystemError.
    QCoro::Task<void> commit();
    // Starts a commit once `imagesPerCommit` images wait and none is under way, and does not wait
    // for it: a commit mostly waits for the disk, so adding goes on meanwhile. A commit that has
    // ended is taken first, so one that failed throws here.
    QCoro::Task<void> commitWhenDue();
    // Every image added is stored: waits for the commit under way, then commits the rest, also when
    // the one under way failed. Throws the first failure.
    QCoro::Task<void> commitAll();
    // Files written and not yet committed (two for most images).
    qsizetype pendingFiles() const { return _files->pending(); }

private:
    QString _root;
    std::shared_ptr<ContentFile::Batch> _files = std::make_shared<ContentFile::Batch>();
    std::optional<QCoro::Task<void>> _started;
    bool _committing = false;

    QCoro::Task<void> commitFlagged();
    QCoro::Task<void> takeStarted();
};

} // namespace quorvale
