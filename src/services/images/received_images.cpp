#include "services/images/received_images.h"

#include "core/run_on_worker.h"
#include "services/images/image_analysis.h"
#include "services/images/image_errors.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"

#include <QFileInfo>
#include <QThreadPool>

#include <exception>
#include <utility>

namespace quorvale {

namespace {

// A commit mostly waits for the disk. On threads of its own it holds none of the global pool's,
// which the digests and thumbnails of the images still arriving keep busy meanwhile. Two: a sync
// run and a restore can each have a commit under way.
struct CommitThreads : QThreadPool {
    CommitThreads() { setMaxThreadCount(2); }
};
Q_GLOBAL_STATIC(CommitThreads, commitThreads)

} // namespace

ReceivedImages::ReceivedImages(const ImageStore &store)
    : _root(store.root())
{
}

QCoro::Task<void> ReceivedImages::add(QString hash, QByteArray bytes)
{
    auto work = [store = ImageStore(_root), files = _files, hash, bytes = std::move(bytes)] {
        // The digest is checked before the hash is used at all, so an outside text never becomes a path.
        const QString actual = imageHashOf(bytes);
        if (actual != hash)
            throw ImageHashMismatchError(hash, actual);
        const QString blob = store.blobPath(actual);
        const QString thumb = store.thumbPath(actual);
        if (QFileInfo::exists(blob) && QFileInfo::exists(thumb))
            return;
        // The thumbnail is made first: bytes that do not decode leave no blob without a thumbnail.
        const QByteArray thumbnail = makeThumbnail(bytes);
        files->write(blob, bytes);
        files->write(thumb, thumbnail);
    };
    co_await runOnWorker(std::move(work));
}

QCoro::Task<void> ReceivedImages::commit()
{
    auto work = [files = _files] { files->commit(); };
    co_await runOnWorker(commitThreads(), std::move(work));
}

QCoro::Task<void> ReceivedImages::commitWhenDue()
{
    if (_committing)
        co_return;
    co_await takeStarted();
    if (pendingFiles() >= 2 * imagesPerCommit)
        _started = commitFlagged();
}

QCoro::Task<void> ReceivedImages::commitAll()
{
    std::exception_ptr failure;
    try {
        co_await takeStarted();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await commit();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ReceivedImages::commitFlagged()
{
    _committing = true;
    try {
        co_await commit();
    } catch (...) {
        _committing = false;
        throw;
    }
    _committing = false;
}

QCoro::Task<void> ReceivedImages::takeStarted()
{
    if (std::optional<QCoro::Task<void>> started = std::exchange(_started, std::nullopt))
        co_await std::move(*started);
}

} // namespace quorvale
