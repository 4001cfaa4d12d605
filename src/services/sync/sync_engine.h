#pragma once

#include "core/failure.h"

#include "data/db/tables.h"
#include "data/sync/remote_change.h"
#include "services/sync/change_ranges.h"
#include "services/sync/sync_report.h"
#include "services/sync/sync_storage.h"
#include "services/sync/sync_transport.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

namespace quorvale {

class ImageStore;
class ReceivedImages;
class SyncWriter;
class WrittenChangeFiles;
template<typename T>
class Handoff;

// The writer speaks for another device than the database's stored identity (a restore whose new
// identity has not reached the writer): a run would write the restored history under the old
// device's name, over files that other devices have already read past.
class SyncIdentityException : public std::runtime_error, public Failure {
public:
    SyncIdentityException(const QString &writerId, const QString &storedId)
        : std::runtime_error(QStringLiteral("This device's identity changed from %1 to %2; restart before syncing")
                                 .arg(writerId, storedId)
                                 .toStdString()),
          Failure(FailureKind::sync)
    {
    }
};

// One complete sync run between the local database and a shared storage: check the storage's
// format, register this device, upload the images the storage lacks, write this device's new
// changes as change files, merge the other devices' new changes, download the images missing here.
// An engine serves one run (or one count of pending changes) and keeps nothing between runs beyond
// what it stores in the database and the storage, so an interrupted run loses nothing it finished.
//
// One bad item never blocks the rest: an image that does not match its name or does not decode
// counts as missing; a change file that cannot be read, or a device writing a newer format, stops
// only that device's changes: the others are merged and the images moved, and the run then fails
// with the first such error so that the next run retries. A damaged change file ends the run with
// SyncHeldBackException, which carries the report and names the device and the file; the device
// whose file it is writes it again on its next run, having kept what it wrote (name and size).
// An image in the storage counts as sent only once its bytes are known to match its name; a device
// holding the right bytes sends them again over an image that does not.
//
// The writer, the image store and the transport must outlive the tasks the engine returns.
class SyncEngine {
public:
    using StepCallback = std::function<void(const QString &step)>;
    using Clock = std::function<QDateTime()>;

    // Received changes merged per transaction.
    static constexpr int applyChunk = 1000;

    // deviceName goes into this device's file; platform names the system there. `now` gives the
    // time written as the device's last sync (the current time when empty).
    SyncEngine(SyncWriter &writer, std::shared_ptr<SyncTransport> transport, ImageStore &images, QString deviceName,
               QString platform = QStringLiteral("linux"), Clock now = {});

    // Runs the steps in order, calling `step` with the localised text of each phase before it begins.
    // Failures reach the caller: SyncTransportException, SyncFormatException, SyncHeldBackException,
    // a device file's decoding error, a database error.
    QCoro::Task<SyncReport> sync(StepCallback step = {});

    // Local changes not yet written to a change file: change-log rows above "sync.lastPushedSeq".
    QCoro::Task<qint64> pendingChanges();

private:
    // Failures of single devices, held back until everything else is done.
    struct DeferredError {
        std::exception_ptr first;
        int damagedDevices = 0; // devices stopped at a damaged change file
        void note(std::exception_ptr error);
    };

    // The images the catalogue refers to, read once per run: in the query's order, those known to
    // be in the storage, and those whose file is here with the file's size.
    struct LocalImages {
        QStringList referenced;
        QSet<QString> marked;
        QHash<QString, qint64> stored;
    };
    // The images the storage lists, with the sizes the listing gives.
    struct RemoteImages {
        QSet<QString> hashes;
        QHash<QString, qint64> sizes;
    };
    // The ids of the images and wishlist_items rows the pull merged changes into: only their
    // references can differ from what the run read before it.
    struct TouchedRows {
        QSet<QString> images;
        QSet<QString> wishlistItems;
        bool isEmpty() const { return images.isEmpty() && wishlistItems.isEmpty(); }
    };

    QCoro::Task<void> ensureLayout();
    QCoro::Task<void> registerDevice();
    QCoro::Task<RemoteImages> remoteBlobs();
    QCoro::Task<LocalImages> localImages();
    // An image's bytes between reading and sending, or between receiving and storing.
    struct ImageBytes {
        QString hash;
        QByteArray bytes;
    };
    QCoro::Task<void> uploadBlobs(SyncReport &report, RemoteImages &remote, const LocalImages &local);
    // Sends images read until none is left.
    QCoro::Task<void> uploadLane(Handoff<ImageBytes> &ready, SyncReport &report, QSet<QString> &remote,
                                 QStringList &uploaded);
    // The bytes of a stored image that match its hash; none for a missing or damaged file.
    QCoro::Task<std::optional<ImageBytes>> soundLocalImage(QString hash);
    // The image of the hash to send: none when `toCheck` holds it and the storage's file matches
    // it (it is then added to `held`), else the bytes stored here when they match it.
    QCoro::Task<std::optional<ImageBytes>> imageToSend(QString hash, const QSet<QString> &toCheck, QStringList &held);
    // Whether the storage's file of the hash holds bytes that match it.
    QCoro::Task<bool> soundRemoteImage(QString hash);
    // Gives the image of a hash to pass on, or none to leave the hash out.
    using MakeImage = std::function<QCoro::Task<std::optional<ImageBytes>>(QString hash)>;
    // Makes the images of the hashes from `next` on, one at a time, while the handoff has room.
    QCoro::Task<void> makerLane(const QStringList &hashes, qsizetype &next, Handoff<ImageBytes> &handoff,
                                const MakeImage &make);
    QCoro::Task<void> push(SyncReport &report);
    // What a run finds of one of its own change files in the storage.
    enum class OwnFile { sound, damaged, gone };
    QCoro::Task<OwnFile> checkOwnFile(SyncStorage::ChangeFileName file, std::optional<qint64> listedSize,
                                      WrittenChangeFiles &written);
    // Sends the log's files that `covered` leaves out, moving "sync.lastPushedSeq" after each.
    QCoro::Task<void> sendChangeFiles(ChangeRanges covered, WrittenChangeFiles &written, SyncReport &report);
    // Writes the rows as one change file named by their first and last number, and records it.
    QCoro::Task<void> writeChangeFile(QList<ChangeLogRow> rows, WrittenChangeFiles &written);
    QCoro::Task<void> pull(SyncReport &report, DeferredError &deferred, TouchedRows &touched);
    QCoro::Task<void> refreshDeviceNames(DeferredError &deferred);
    // A change as the pull holds it: re-sent history that this device already has is carried only
    // to move its folder's cursor.
    struct Received {
        RemoteChange change;
        bool resent = false;
    };
    // Merges the changes and moves the cursors in one transaction; gives the number merged.
    QCoro::Task<int> applySlice(QList<Received> slice);
    QCoro::Task<qint64> conflictCount();
    // The referenced images missing here once the pull has merged: those missing before the pull that
    // are still referenced, and those the merged rows now refer to.
    QCoro::Task<QStringList> missingAfterPull(const LocalImages &local, const TouchedRows &touched);
    QCoro::Task<void> downloadBlobs(SyncReport &report, const QSet<QString> &remote, const QStringList &missing);
    // Received images being stored: the images stored, and the commit putting them on the disk.
    struct Storing;
    // None when the storage does not hold the image.
    QCoro::Task<std::optional<ImageBytes>> downloadBlob(QString hash, SyncReport &report, const QSet<QString> &remote);
    // Stores downloaded images one at a time until none is left, and starts a commit once enough
    // have gathered.
    QCoro::Task<void> storeLane(Handoff<ImageBytes> &arrived, Storing &storing, SyncReport &report);
    QCoro::Task<void> storeBlob(ImageBytes image, Storing &storing, SyncReport &report);
    // Adds a downloaded image to those received; false when it does not match its name or does not decode.
    QCoro::Task<bool> storeDownloaded(ReceivedImages &received, QString hash, QByteArray bytes);
    QCoro::Task<void> markUploaded(QStringList hashes);
    // Those of the hashes whose image is stored here, with the size of the file.
    QCoro::Task<QHash<QString, qint64>> storedHere(QStringList hashes);
    QCoro::Task<qint64> lastPushedSeq();
    // Throws SyncIdentityException when the stored "device.id" is not the writer's.
    QCoro::Task<void> refuseAnotherIdentity();

    SyncWriter &_writer;
    std::shared_ptr<SyncTransport> _transport;
    ImageStore &_images;
    QString _deviceId;
    QString _deviceName;
    QString _platform;
    Clock _now;
};

} // namespace quorvale
