#include "services/sync/sync_engine.h"

#include "core/failure_log.h"
#include "core/format_exception.h"
#include "core/hlc.h"
#include "core/log_categories.h"
#include "core/run_on_worker.h"
#include "data/sync/merge_settings.h"
#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_errors.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"
#include "services/images/received_images.h"
#include "services/sync/change_files_ahead.h"
#include "services/sync/change_ranges.h"
#include "services/sync/checked_change_file.h"
#include "services/sync/device_changes.h"
#include "services/sync/handoff.h"
#include "services/sync/sync_storage.h"
#include "services/sync/transfer_queue.h"
#include "services/sync/written_change_files.h"
#include "data/db/string_list_converter.h"

#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace quorvale {

// Lambdas handed to co_await'ed runs are named first: GCC 12 destroys a lambda created inside a
// co_await expression twice.

namespace {

const QString kLastPushedSeq = QStringLiteral("sync.lastPushedSeq");
const QString kDeviceId = QStringLiteral("device.id");
const QSet<QString> kCursorTable{QStringLiteral("sync_cursors")};
const QSet<QString> kBlobTable{QStringLiteral("blob_states")};

// Images moved at the same time: the HTTP client keeps six connections to one server, and a folder
// gains from having several files written and flushed at once.
constexpr int kTransfersAtOnce = 6;
// Received images stored at the same time, each on a worker of the shared pool: a digest, a decode
// and an encode for the thumbnail, two file writes. Picture work takes far longer than a download, so
// one store more than the pool has threads: one always waits in the pool's queue, and a worker that
// ends a store takes the next at once instead of waiting for this thread to hand it one.
int storesAtOnce()
{
    return std::max(kTransfersAtOnce, QThreadPool::globalInstance()->maxThreadCount() + 1);
}
// Change files selected and encoded ahead of the one being sent, so the encoding of the next files
// is done by the time the storage has taken the ones before, even on a busy machine, and the log
// is read in a few large selections.
constexpr int kFilesAhead = 16;
// Pushed marks stored behind the files they follow: the database thread also selects the next
// files, and a mark queued behind a selection must not hold up the sending.
constexpr int kMarksAhead = 16;
// Images read and checked at the same time for sending: a digest takes longer than a send.
constexpr int kReadsAtOnce = 4;
// Images read or downloaded and waiting for a send or a store, at most about this many (a few more
// while the lanes making them end their transfers): enough that none waits for the other side, few
// enough to keep little in memory.
constexpr qsizetype kImagesWaiting = 24;

// Waits for every lane. Lanes never throw: a failure is kept in their handoff, which then starts
// nothing more, so each lane ends after the transfer, read or store it has under way (the stores
// also store what was downloaded before a download failed).
QCoro::Task<void> allEnded(std::vector<QCoro::Task<void>> &lanes)
{
    for (QCoro::Task<void> &lane : lanes)
        co_await std::move(lane);
}

const QString kEntityImages = QStringLiteral("images");
const QString kEntityWishlistItems = QStringLiteral("wishlist_items");

// Every referenced hash with whether the storage is known to hold it, blob states read by name.
const QString kReferencedWithStates = QStringLiteral(
    "SELECT r.hash, b.uploaded FROM (SELECT hash FROM images WHERE deleted = 0 "
    "UNION SELECT cover_hash FROM wishlist_items WHERE deleted = 0 AND cover_hash IS NOT NULL) AS r "
    "LEFT JOIN blob_states AS b ON b.hash = r.hash");
// The references of the given rows.
const QString kHashesOfImageRows =
    QStringLiteral("SELECT hash FROM images WHERE deleted = 0 AND id IN (SELECT value FROM json_each(?))");
const QString kHashesOfWishlistRows = QStringLiteral(
    "SELECT cover_hash FROM wishlist_items WHERE deleted = 0 AND id IN (SELECT value FROM json_each(?))");
// Which of the given hashes are still referenced.
const QString kStillReferenced = QStringLiteral(
    "SELECT hash FROM images WHERE deleted = 0 AND hash IN (SELECT value FROM json_each(?1)) "
    "UNION SELECT cover_hash FROM wishlist_items WHERE deleted = 0 AND cover_hash IN (SELECT value FROM json_each(?1))");

// Whether an entry of `folder` is another device's history that this device already has: its stamp
// names a device other than the folder (a restored device re-sending what it had under its former
// id), and that device is this one or has been read here up to the entry's number.
bool alreadyHeld(const RemoteChange &change, const QString &ownId, const QHash<QString, qint64> &taken)
{
    QString author;
    try {
        author = Hlc::parse(change.hlc).node();
    } catch (const FormatException &) {
        return false; // the merge refuses it on its own
    }
    if (author == change.device)
        return false;
    return author == ownId || taken.value(author, 0) >= change.seq;
}

// Stamp order; of two changes with the same stamp (an entry and its re-sent copy) the one from its
// author's own folder first, so the copy finds it taken.
bool comesFirst(const RemoteChange &a, const RemoteChange &b)
{
    if (a.hlc != b.hlc)
        return a.hlc < b.hlc;
    return a.hlc.endsWith(QLatin1Char('-') + a.device) && !b.hlc.endsWith(QLatin1Char('-') + b.device);
}

} // namespace

void SyncEngine::DeferredError::note(std::exception_ptr error)
{
    logCaught(lcSync, QStringLiteral("Reading another device's files"), error);
    try {
        std::rethrow_exception(error);
    } catch (const DamagedChangeFileException &) {
        ++damagedDevices; // a device's stream stops at its first damaged file, so once per device
    } catch (...) {
        // Only damaged files hold a device back; any failure is kept below as the run's.
    }
    if (!first)
        first = std::move(error);
}

SyncEngine::SyncEngine(SyncWriter &writer, std::shared_ptr<SyncTransport> transport, ImageStore &images,
                       QString deviceName, QString platform, Clock now)
    : _writer(writer), _transport(std::move(transport)), _images(images), _deviceId(writer.deviceId()),
      _deviceName(std::move(deviceName)), _platform(std::move(platform)),
      _now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
}

QCoro::Task<SyncReport> SyncEngine::sync(StepCallback step)
{
    const AppLocalizations &l10n = currentL10n();
    auto announce = [&step](const QString &text) {
        if (step)
            step(text);
    };
    SyncReport report;
    DeferredError deferred;

    // A restore replaces the tables and this device's identity: the run waits for one under way and
    // keeps the next out until it ends, and then speaks for the identity the writer holds now.
    auto entering = _writer.gate().enterRun();
    SyncGate::Pass pass = co_await std::move(entering);
    _deviceId = _writer.deviceId();
    co_await refuseAnotherIdentity();

    announce(l10n.syncServiceStepConnecting());
    co_await ensureLayout();
    co_await registerDevice();

    announce(l10n.syncServiceStepUploadingImages());
    // The storage's listing and the local reading (a query and a file check per image) are both long
    // for a large collection: they run together. The reading uses this engine, so a failed listing
    // still waits for it before the run ends.
    QCoro::Task<LocalImages> reading = localImages();
    RemoteImages remote;
    std::exception_ptr listingFailed;
    try {
        remote = co_await remoteBlobs();
    } catch (...) {
        listingFailed = std::current_exception();
    }
    const LocalImages local = co_await std::move(reading);
    if (listingFailed)
        std::rethrow_exception(listingFailed);
    co_await uploadBlobs(report, remote, local);

    announce(l10n.syncServiceStepSendingChanges());
    co_await push(report);

    announce(l10n.syncServiceStepReceivingChanges());
    TouchedRows touched;
    co_await pull(report, deferred, touched);

    announce(l10n.syncServiceStepDownloadingImages());
    const QStringList missing = co_await missingAfterPull(local, touched);
    co_await downloadBlobs(report, remote.hashes, missing);

    report.devicesHeldBack = deferred.damagedDevices;
    if (deferred.first) {
        try {
            std::rethrow_exception(deferred.first);
        } catch (const DamagedChangeFileException &damaged) {
            throw SyncHeldBackException(report, damaged.message());
        }
    }
    co_return report;
}

QCoro::Task<qint64> SyncEngine::pendingChanges()
{
    const qint64 last = co_await lastPushedSeq();
    auto count = [last](DatabaseConnection &c) {
        return c.selectValue(QStringLiteral("SELECT COUNT(*) AS n FROM change_log WHERE seq > ?"), {last}).toLongLong();
    };
    co_return co_await _writer.database().run(std::move(count));
}

QCoro::Task<void> SyncEngine::refuseAnotherIdentity()
{
    const std::optional<QString> stored = co_await _writer.database().getSetting(kDeviceId);
    if (stored && !stored->isEmpty() && *stored != _deviceId)
        throw SyncIdentityException(_deviceId, *stored);
}

QCoro::Task<qint64> SyncEngine::lastPushedSeq()
{
    const std::optional<QString> stored = co_await _writer.database().getSetting(kLastPushedSeq);
    bool ok = false;
    const qint64 value = stored ? stored->toLongLong(&ok) : 0;
    co_return ok ? value : 0;
}

QCoro::Task<void> SyncEngine::ensureLayout()
{
    const std::optional<QByteArray> marker = co_await _transport->read(SyncStorage::formatPath);
    if (!marker) {
        co_await _transport->ensureDir(QString());
        co_await _transport->write(SyncStorage::formatPath, SyncStorage::formatMarker());
    } else {
        const qint64 format = SyncStorage::readFormat(*marker);
        if (format > SyncStorage::currentFormat)
            throw SyncFormatException(currentL10n().syncServiceStorageNewerFormat(format));
    }
    co_await _transport->ensureDir(SyncStorage::devicesFolder);
    co_await _transport->ensureDir(SyncStorage::changeFolderPath(_deviceId));
    co_await _transport->ensureDir(SyncStorage::blobsFolder);
}

QCoro::Task<void> SyncEngine::registerDevice()
{
    QByteArray file = SyncStorage::deviceFile(_deviceId, _deviceName, _platform, _now());
    co_await _transport->write(SyncStorage::deviceFilePath(_deviceId), std::move(file));
}

QCoro::Task<SyncEngine::LocalImages> SyncEngine::localImages()
{
    auto query = [](DatabaseConnection &c) {
        LocalImages local;
        c.scan(kReferencedWithStates, {}, [&local](const SqlCursor &row) {
            // Only a well-formed hash may become part of a path.
            QString hash = row.text(0);
            if (!isImageHash(hash))
                return;
            if (row.integer(1) != 0)
                local.marked.insert(hash);
            local.referenced.append(std::move(hash));
        });
        return local;
    };
    LocalImages local = co_await _writer.database().run(std::move(query));
    local.stored = co_await storedHere(local.referenced);
    co_return local;
}

QCoro::Task<QHash<QString, qint64>> SyncEngine::storedHere(QStringList hashes)
{
    auto check = [hashes = std::move(hashes), this] {
        QHash<QString, qint64> stored;
        for (const QString &hash : hashes) {
            const QFileInfo file(_images.blobPath(hash));
            if (file.exists())
                stored.insert(hash, file.size());
        }
        return stored;
    };
    co_return co_await runOnWorker(std::move(check));
}

QCoro::Task<void> SyncEngine::markUploaded(QStringList hashes)
{
    if (hashes.isEmpty())
        co_return;
    auto mark = [hashes = std::move(hashes)](DatabaseConnection &c) {
        c.transaction([&](DatabaseConnection &) {
            for (const QString &hash : hashes)
                c.execute(QStringLiteral("INSERT INTO blob_states (hash, uploaded) VALUES (?, 1) "
                                         "ON CONFLICT (hash) DO UPDATE SET uploaded = 1"),
                          {hash}, kBlobTable);
        });
    };
    co_await _writer.database().run(std::move(mark));
}

QCoro::Task<SyncEngine::RemoteImages> SyncEngine::remoteBlobs()
{
    RemoteImages remote;
    const QList<RemoteEntry> listed = co_await _transport->list(SyncStorage::blobsFolder);
    for (const RemoteEntry &entry : listed) {
        if (std::optional<QString> hash = SyncStorage::blobHashOf(entry)) {
            if (entry.size)
                remote.sizes.insert(*hash, *entry.size);
            remote.hashes.insert(*hash);
        }
    }
    co_return remote;
}

QCoro::Task<void> SyncEngine::uploadBlobs(SyncReport &report, RemoteImages &remote, const LocalImages &local)
{
    // An image held here goes to the storage when the storage lacks it or lists it in another size
    // (cut short or replaced). One the storage holds in the same size (or an unknown one) that is
    // not yet known to match its name is read back first and sent only when it does not match: an
    // image counted as sent is one every other device can receive.
    QStringList toMark;
    QStringList toSend;
    QSet<QString> toCheck;
    for (const QString &hash : local.referenced) {
        const auto here = local.stored.constFind(hash);
        if (here == local.stored.cend())
            continue; // what the storage holds of it is checked by the device that receives it
        const auto listed = remote.sizes.constFind(hash);
        if (!remote.hashes.contains(hash) || (listed != remote.sizes.cend() && *listed != *here)) {
            toSend.append(hash);
        } else if (!local.marked.contains(hash)) {
            toSend.append(hash);
            toCheck.insert(hash);
        }
    }
    // Reading an image and checking its digest run in lanes apart from the sending, so a send never
    // waits for a read: the next image is ready when a send ends.
    Handoff<ImageBytes> ready(kImagesWaiting, kReadsAtOnce);
    const MakeImage reading = [this, &toCheck, &toMark](QString hash) {
        return imageToSend(std::move(hash), toCheck, toMark);
    };
    qsizetype next = 0;
    std::vector<QCoro::Task<void>> lanes;
    for (int i = 0; i < kReadsAtOnce; ++i)
        lanes.push_back(makerLane(toSend, next, ready, reading));
    for (int i = 0; i < kTransfersAtOnce; ++i)
        lanes.push_back(uploadLane(ready, report, remote.hashes, toMark));
    co_await allEnded(lanes);
    if (ready.failure())
        std::rethrow_exception(ready.failure());
    co_await markUploaded(std::move(toMark));
}

QCoro::Task<void> SyncEngine::uploadLane(Handoff<ImageBytes> &ready, SyncReport &report, QSet<QString> &remote,
                                         QStringList &uploaded)
{
    try {
        for (;;) {
            std::optional<ImageBytes> image = co_await ready.take();
            if (!image)
                break;
            co_await _transport->write(SyncStorage::blobPath(image->hash), std::move(image->bytes));
            remote.insert(image->hash);
            uploaded.append(image->hash);
            ++report.blobsUploaded;
        }
    } catch (...) {
        ready.userFailed(std::current_exception());
    }
}

QCoro::Task<std::optional<SyncEngine::ImageBytes>> SyncEngine::soundLocalImage(QString hash)
{
    std::optional<QByteArray> bytes = co_await _images.read(hash);
    if (!bytes)
        co_return std::nullopt;
    // A damaged local file is not spread to the other devices under a name it does not match.
    auto digest = [bytes = *bytes] { return imageHashOf(bytes); };
    const QString actual = co_await runOnWorker(std::move(digest));
    if (actual != hash)
        co_return std::nullopt;
    co_return ImageBytes{std::move(hash), std::move(*bytes)};
}

QCoro::Task<std::optional<SyncEngine::ImageBytes>> SyncEngine::imageToSend(QString hash, const QSet<QString> &toCheck,
                                                                             QStringList &held)
{
    if (toCheck.contains(hash)) {
        const bool sound = co_await soundRemoteImage(hash);
        if (sound) {
            held.append(hash);
            co_return std::nullopt;
        }
    }
    co_return co_await soundLocalImage(std::move(hash));
}

QCoro::Task<bool> SyncEngine::soundRemoteImage(QString hash)
{
    std::optional<QByteArray> bytes = co_await _transport->read(SyncStorage::blobPath(hash));
    if (!bytes)
        co_return false; // gone since the listing
    auto digest = [bytes = std::move(*bytes)] { return imageHashOf(bytes); };
    const QString actual = co_await runOnWorker(std::move(digest));
    co_return actual == hash;
}

QCoro::Task<void> SyncEngine::makerLane(const QStringList &hashes, qsizetype &next, Handoff<ImageBytes> &handoff,
                                        const MakeImage &make)
{
    try {
        while (next < hashes.size()) {
            const bool open = co_await handoff.room();
            if (!open || next >= hashes.size())
                break;
            const QString hash = hashes.at(next++);
            QCoro::Task<std::optional<ImageBytes>> making = make(hash);
            std::optional<ImageBytes> image = co_await std::move(making);
            if (image)
                handoff.put(std::move(*image));
        }
    } catch (...) {
        handoff.makerFailed(std::current_exception());
    }
    handoff.makerEnded();
}

QCoro::Task<void> SyncEngine::push(SyncReport &report)
{
    // The push starts at the lowest logged change that no sound file of this device's folder covers,
    // so a new storage, a removed file or a restored device's new folder is filled from its first
    // entry. A file of its own that the storage cut short, replaced or spoilt is written again under
    // its own name first: every other device waits at it, and a file of another range beside it would
    // not end the wait.
    const QString folder = SyncStorage::changeFolderPath(_deviceId);
    const QList<RemoteEntry> own = co_await _transport->list(folder);
    WrittenChangeFiles written = co_await WrittenChangeFiles::load(_writer.database(), _deviceId);
    ChangeRanges covered;
    QList<SyncStorage::ChangeFileName> damaged;
    QSet<QString> listed;
    std::exception_ptr failed;
    try {
        for (const RemoteEntry &entry : own) {
            const std::optional<SyncStorage::ChangeFileName> file = SyncStorage::changeFileOf(entry);
            if (!file)
                continue;
            const OwnFile found = co_await checkOwnFile(*file, entry.size, written);
            if (found == OwnFile::gone)
                continue;
            listed.insert(file->name);
            if (found == OwnFile::sound)
                covered.add(file->first, file->last);
            else
                damaged.append(*file);
        }
        written.keepOnly(listed);
        std::sort(damaged.begin(), damaged.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const SyncStorage::ChangeFileName &file : std::as_const(damaged)) {
            auto select = [file](DatabaseConnection &c) {
                return c.selectRows<ChangeLogTable>(QStringLiteral("WHERE seq >= ? AND seq <= ? ORDER BY seq"),
                                                    {file.first, file.last});
            };
            QList<ChangeLogRow> rows = co_await _writer.database().run(std::move(select));
            // The log never loses a row, so it holds the file's entries; a file of numbers it never
            // had was not written by this device and is left as it is.
            if (rows.isEmpty() || rows.constFirst().seq != file.first || rows.constLast().seq != file.last)
                continue;
            const auto count = int(rows.size());
            co_await writeChangeFile(std::move(rows), written);
            covered.add(file.first, file.last);
            report.pushed += count;
        }
        co_await sendChangeFiles(covered, written, report);
    } catch (...) {
        failed = std::current_exception();
    }
    // What was written is kept even when the push stopped: the next run need not read it back.
    co_await written.store(_writer.database());
    if (failed)
        std::rethrow_exception(failed);
}

QCoro::Task<void> SyncEngine::sendChangeFiles(ChangeRanges covered, WrittenChangeFiles &written, SyncReport &report)
{
    // One file at a time, each finished before the next starts: other devices read a folder's files
    // by number and move their cursor past the highest they applied, so a later file that landed
    // before an earlier one would make them skip the earlier one for good. The files' selection and
    // encoding run ahead meanwhile, and the pushed mark of a file is stored while the next ones
    // travel: a file's sending never waits for a database commit. The database runs its jobs in the
    // order they come, so the marks are stored in order, each after its file, and the last one
    // (also when a later file fails) before the push ends.
    const QString folder = SyncStorage::changeFolderPath(_deviceId);
    qint64 stored = co_await lastPushedSeq();
    ChangeFilesAhead files(_writer.database(), _deviceId, std::move(covered), kFilesAhead);
    TransferQueue marks(kMarksAhead);
    std::exception_ptr failed;
    try {
        for (;;) {
            std::optional<ChangeFilesAhead::File> file = co_await files.next();
            if (!file)
                break;
            const qint64 size = file->bytes.size();
            co_await _transport->write(folder + QLatin1Char('/') + file->name, std::move(file->bytes));
            written.record(file->name, size);
            report.pushed += file->entries;
            if (file->last > stored) {
                stored = file->last;
                co_await marks.room();
                marks.add(_writer.database().setSetting(kLastPushedSeq, QString::number(stored)));
            }
        }
    } catch (...) {
        failed = std::current_exception();
    }
    co_await marks.finish();
    if (failed)
        std::rethrow_exception(failed);
}

QCoro::Task<SyncEngine::OwnFile> SyncEngine::checkOwnFile(SyncStorage::ChangeFileName file,
                                                           std::optional<qint64> listedSize, WrittenChangeFiles &written)
{
    if (const std::optional<qint64> recorded = written.sizeOf(file.name)) {
        // A listing without sizes gives nothing to compare: reading every file back on every run
        // would cost more than the check is worth.
        co_return !listedSize || *listedSize == *recorded ? OwnFile::sound : OwnFile::damaged;
    }
    // Written before sizes were kept, or by a run that stopped before keeping them: read back once.
    const QString path = SyncStorage::changeFolderPath(_deviceId) + QLatin1Char('/') + file.name;
    std::optional<QByteArray> bytes = co_await _transport->read(path);
    if (!bytes)
        co_return OwnFile::gone;
    const qint64 size = bytes->size();
    auto check = [bytes = std::move(*bytes), device = _deviceId, file] {
        try {
            readCheckedChangeFile(bytes, device, file);
        } catch (const DamagedChangeFileException &damaged) {
            logCaught(lcSync, QStringLiteral("Checking the change file %1 written here").arg(file.name), damaged);
            return false;
        } catch (const SyncFormatException &) {
            // A newer build of this device wrote it: not this build's to replace.
        }
        return true;
    };
    const bool sound = co_await runOnWorker(std::move(check));
    if (!sound)
        co_return OwnFile::damaged;
    written.record(file.name, size);
    co_return OwnFile::sound;
}

QCoro::Task<void> SyncEngine::writeChangeFile(QList<ChangeLogRow> rows, WrittenChangeFiles &written)
{
    const QString name = SyncStorage::changeFileName(rows.constFirst().seq, rows.constLast().seq);
    auto encode = [rows = std::move(rows), device = _deviceId] { return ChangeFilesAhead::encode(rows, device); };
    QByteArray bytes = co_await runOnWorker(std::move(encode));
    const qint64 size = bytes.size();
    co_await _transport->write(SyncStorage::changeFolderPath(_deviceId) + QLatin1Char('/') + name, std::move(bytes));
    written.record(name, size);
}

QCoro::Task<void> SyncEngine::refreshDeviceNames(DeferredError &deferred)
{
    struct Seen {
        QString device;
        QVariant name;
        QVariant lastSeenAt;
    };
    QList<Seen> seen;
    const QList<RemoteEntry> listed = co_await _transport->list(SyncStorage::devicesFolder);
    for (const RemoteEntry &entry : listed) {
        const std::optional<QString> device = SyncStorage::deviceOfFile(entry);
        if (!device || *device == _deviceId)
            continue;
        try {
            const std::optional<QByteArray> bytes = co_await _transport->read(SyncStorage::deviceFilePath(*device));
            if (!bytes)
                continue;
            const std::optional<SyncStorage::DeviceFile> file = SyncStorage::readDeviceFile(*bytes);
            if (!file)
                continue; // not JSON: the device keeps what is known of it
            seen.append({*device, file->name ? QVariant(*file->name) : QVariant(),
                         file->lastSync ? QVariant(file->lastSync->toMSecsSinceEpoch()) : QVariant()});
        } catch (...) {
            deferred.note(std::current_exception());
        }
    }
    if (seen.isEmpty())
        co_return;
    auto store = [seen = std::move(seen)](DatabaseConnection &c) {
        c.transaction([&](DatabaseConnection &) {
            for (const Seen &device : seen)
                c.execute(QStringLiteral("INSERT INTO sync_cursors (device, device_name, last_seen_at) VALUES (?, ?, ?) "
                                         "ON CONFLICT (device) DO UPDATE SET device_name = excluded.device_name, "
                                         "last_seen_at = excluded.last_seen_at"),
                          {device.device, device.name, device.lastSeenAt}, kCursorTable);
        });
    };
    co_await _writer.database().run(std::move(store));
}

QCoro::Task<void> SyncEngine::pull(SyncReport &report, DeferredError &deferred, TouchedRows &touched)
{
    co_await _writer.loadSeen();
    const SeenMap cursors = _writer.seen();
    const QList<RemoteEntry> listed = co_await _transport->list(SyncStorage::changesFolder);
    QStringList devices;
    for (const RemoteEntry &entry : listed) {
        const std::optional<QString> device = SyncStorage::deviceOfFolder(entry);
        if (device && *device != _deviceId)
            devices.append(*device);
    }
    co_await refreshDeviceNames(deferred);

    // One stream per device, each in the order of its log; the streams are merged by stamp, so the
    // devices' changes interleave in causal order without all of them being read first.
    std::vector<std::unique_ptr<DeviceChanges>> streams;
    for (const QString &device : std::as_const(devices)) {
        try {
            const QList<RemoteEntry> files = co_await _transport->list(SyncStorage::changeFolderPath(device));
            streams.push_back(std::make_unique<DeviceChanges>(device, cursors.value(device, 0), files));
            co_await streams.back()->fill(_transport);
        } catch (...) {
            deferred.note(std::current_exception()); // this device stops; the others go on
        }
    }

    QHash<QString, qint64> taken; // per device, the last change number merged or about to be
    for (auto cursor = cursors.constBegin(); cursor != cursors.constEnd(); ++cursor)
        taken.insert(cursor.key(), cursor.value());
    std::optional<qint64> before;
    std::optional<MergeSettings::Previous> widened;
    QList<Received> slice;
    // A slice merges on the database thread while the next one is read and decoded; slices still
    // merge one after the other, and none after one that failed.
    std::optional<QCoro::Task<int>> merging;
    std::exception_ptr failed;
    try {
        for (;;) {
            DeviceChanges *next = nullptr;
            for (const auto &stream : streams) {
                if (stream->head() && (!next || comesFirst(*stream->head(), *next->head())))
                    next = stream.get();
            }
            if (next) {
                Received received{next->take(), false};
                received.resent = alreadyHeld(received.change, _deviceId, taken);
                if (!received.resent && received.change.entity == kEntityImages)
                    touched.images.insert(received.change.row);
                else if (!received.resent && received.change.entity == kEntityWishlistItems)
                    touched.wishlistItems.insert(received.change.row);
                qint64 &last = taken[received.change.device];
                last = std::max(last, received.change.seq);
                slice.append(std::move(received));
                if (!next->head()) {
                    try {
                        co_await next->fill(_transport);
                    } catch (...) {
                        deferred.note(std::current_exception());
                    }
                }
            }
            if (slice.size() == applyChunk || (!next && !slice.isEmpty())) {
                if (!before) {
                    before = co_await conflictCount();
                    widened = co_await _writer.database().run(&MergeSettings::widen);
                }
                if (merging) {
                    QCoro::Task<int> merged = std::move(*merging);
                    merging.reset();
                    report.pulled += co_await std::move(merged);
                }
                merging.emplace(applySlice(std::move(slice)));
                slice.clear();
            }
            if (!next)
                break;
        }
        if (merging) {
            QCoro::Task<int> merged = std::move(*merging);
            merging.reset();
            report.pulled += co_await std::move(merged);
        }
    } catch (...) {
        failed = std::current_exception();
    }
    // Nothing read ahead is left running once the pull ends, nor a slice merging.
    if (merging) {
        try {
            co_await std::move(*merging);
        } catch (...) {
        }
    }
    for (const auto &stream : streams)
        co_await stream->settle();
    if (widened) {
        try {
            co_await _writer.database().run([previous = *widened](DatabaseConnection &c) { MergeSettings::restore(c, previous); });
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
    if (!before)
        co_return;
    co_await _writer.loadSeen();
    const qint64 after = co_await conflictCount();
    report.conflicts = int(after - *before);
}

QCoro::Task<qint64> SyncEngine::conflictCount()
{
    auto count = [](DatabaseConnection &c) {
        return c.selectValue(QStringLiteral("SELECT COUNT(*) AS n FROM sync_conflicts")).toLongLong();
    };
    co_return co_await _writer.database().run(std::move(count));
}

QCoro::Task<int> SyncEngine::applySlice(QList<Received> slice)
{
    // The slice and the cursors it moves are one transaction: a failure undoes both together.
    auto apply = [slice = std::move(slice)](SyncTransaction &t) {
        QHash<QString, qint64> latest;
        int handed = 0;
        for (const Received &received : slice) {
            if (!received.resent) {
                t.applyRemote(received.change);
                ++handed;
            }
            // A skipped entry moves its folder's cursor as an applied one would.
            qint64 &seq = latest[received.change.device];
            seq = std::max(seq, received.change.seq);
        }
        for (auto it = latest.constBegin(); it != latest.constEnd(); ++it)
            t.connection().execute(QStringLiteral("INSERT INTO sync_cursors (device, last_seq) VALUES (?, ?) "
                                                  "ON CONFLICT (device) DO UPDATE SET last_seq = excluded.last_seq"),
                                   {it.key(), it.value()}, kCursorTable);
        return handed;
    };
    co_return co_await _writer.run(std::move(apply));
}

QCoro::Task<QStringList> SyncEngine::missingAfterPull(const LocalImages &local, const TouchedRows &touched)
{
    QStringList missing;
    for (const QString &hash : local.referenced) {
        if (!local.stored.contains(hash))
            missing.append(hash);
    }
    if (touched.isEmpty())
        co_return missing;
    auto query = [&touched, &missing](DatabaseConnection &c) {
        std::pair<QSet<QString>, QSet<QString>> found;
        found.first = c.selectTexts(kHashesOfImageRows, touched.images);
        found.first.unite(c.selectTexts(kHashesOfWishlistRows, touched.wishlistItems));
        if (!missing.isEmpty()) {
            for (const SqlRow &row : c.select(kStillReferenced, {StringListConverter::toSql(missing)}))
                found.second.insert(row.at(0).toString());
        }
        return found;
    };
    const std::pair<QSet<QString>, QSet<QString>> found = co_await _writer.database().run(std::move(query));
    const QSet<QString> &referencedByMerged = found.first;
    const QSet<QString> &stillReferenced = found.second;
    QStringList kept;
    for (const QString &hash : std::as_const(missing)) {
        if (stillReferenced.contains(hash))
            kept.append(hash);
    }
    const QSet<QString> before(missing.cbegin(), missing.cend());
    QStringList newcomers;
    for (const QString &hash : referencedByMerged) {
        if (isImageHash(hash) && !local.stored.contains(hash) && !before.contains(hash))
            newcomers.append(hash);
    }
    std::sort(newcomers.begin(), newcomers.end());
    const QHash<QString, qint64> arrived = co_await storedHere(newcomers);
    for (const QString &hash : std::as_const(newcomers)) {
        if (!arrived.contains(hash))
            kept.append(hash);
    }
    co_return kept;
}

struct SyncEngine::Storing {
    ReceivedImages &received;
    QStringList stored;
};

QCoro::Task<void> SyncEngine::downloadBlobs(SyncReport &report, const QSet<QString> &remote, const QStringList &missing)
{
    // Downloads and stores (the digest, a decode for the thumbnail, two files) run in lanes of their
    // own and pass images through a handoff: no download waits for a store, and a store takes
    // whichever image has arrived as soon as it ends, never waiting for one particular download.
    ReceivedImages received(_images);
    Storing storing{received, {}};
    Handoff<ImageBytes> arrived(kImagesWaiting, kTransfersAtOnce);
    const MakeImage downloading = [this, &report, &remote](QString hash) {
        return downloadBlob(std::move(hash), report, remote);
    };
    qsizetype next = 0;
    std::vector<QCoro::Task<void>> lanes;
    for (int i = 0; i < kTransfersAtOnce; ++i)
        lanes.push_back(makerLane(missing, next, arrived, downloading));
    const int stores = storesAtOnce();
    for (int i = 0; i < stores; ++i)
        lanes.push_back(storeLane(arrived, storing, report));
    // Nothing this run started is left running once the lanes have ended.
    co_await allEnded(lanes);
    std::exception_ptr failed = arrived.failure();
    // The images stored soundly are kept even when the run fails: the next run need not fetch them.
    try {
        co_await received.commitAll();
    } catch (...) {
        if (!failed)
            failed = std::current_exception();
    }
    if (failed)
        std::rethrow_exception(failed);
    co_await markUploaded(std::move(storing.stored));
}

QCoro::Task<std::optional<SyncEngine::ImageBytes>> SyncEngine::downloadBlob(QString hash, SyncReport &report,
                                                                              const QSet<QString> &remote)
{
    std::optional<QByteArray> bytes;
    if (remote.contains(hash))
        bytes = co_await _transport->read(SyncStorage::blobPath(hash));
    if (!bytes) {
        ++report.blobsMissing;
        co_return std::nullopt;
    }
    co_return ImageBytes{std::move(hash), std::move(*bytes)};
}

QCoro::Task<void> SyncEngine::storeLane(Handoff<ImageBytes> &arrived, Storing &storing, SyncReport &report)
{
    try {
        for (;;) {
            std::optional<ImageBytes> image = co_await arrived.take();
            if (!image)
                break;
            co_await storeBlob(std::move(*image), storing, report);
            // Downloads and stores go on while a commit waits for the disk.
            co_await storing.received.commitWhenDue();
        }
    } catch (...) {
        arrived.userFailed(std::current_exception());
    }
}

QCoro::Task<void> SyncEngine::storeBlob(ImageBytes image, Storing &storing, SyncReport &report)
{
    const bool sound = co_await storeDownloaded(storing.received, image.hash, std::move(image.bytes));
    if (!sound) {
        ++report.blobsMissing;
        co_return;
    }
    storing.stored.append(image.hash);
    ++report.blobsDownloaded;
}

QCoro::Task<bool> SyncEngine::storeDownloaded(ReceivedImages &received, QString hash, QByteArray bytes)
{
    try {
        co_await received.add(std::move(hash), std::move(bytes));
    } catch (const ImageHashMismatchError &error) {
        logCaught(lcImages, QStringLiteral("Storing a received image"), error);
        co_return false;
    } catch (const ImageFormatError &error) {
        logCaught(lcImages, QStringLiteral("Storing a received image"), error);
        co_return false;
    }
    co_return true;
}

} // namespace quorvale
