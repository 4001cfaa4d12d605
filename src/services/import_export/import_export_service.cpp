/*
 * Strings together database jobs and worker jobs for backup, restore, exports and imports. A
 * backup copies the database first and takes its image list from that copy. A restore closes the
 * sync gate, reads and checks the archive, stores the absent images through storeImages() and
 * replaces the tables last, so a failure before that step leaves the old rows in place. The
 * exports return the database's task directly, while the imports await theirs because the importer
 * lives in the coroutine frame. Backup and restore use members after suspending, so the service
 * must outlive their tasks.
 */
#include "services/import_export/import_export_service.h"

#include "core/format_exception.h"
#include "core/run_on_worker.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/ownership_lookups.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"
#include "services/images/received_images.h"
#include "services/import_export/backup_archive.h"
#include "services/import_export/backup_database.h"
#include "services/import_export/csv_import.h"
#include "services/import_export/discogs_import.h"
#include "services/import_export/exports.h"
#include "services/metadata/catalog_origins.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <deque>
#include <stdexcept>

namespace quorvale {
namespace {

// QStringLiteral cannot appear inside a coroutine body with this compiler.
const QString backupFolderPattern = backup_format::backupWorkPrefix + QStringLiteral("XXXXXX");
// QTemporaryDir puts random characters in place of the six X, so two runs under one root get
// different folders.
const QString restoreFolderPattern = backup_format::restoreWorkPrefix + QStringLiteral("XXXXXX");
const QString restoreDatabaseName = QStringLiteral("restore.sqlite");
// The target is a bound value, so the path needs no quoting. SQLite refuses a target that already
// has content, which a fresh working folder rules out.
const QString vacuumSql = QStringLiteral("VACUUM INTO ?");
// Names passed to partStarted, in the order restoreBackup() reports them.
const QString partArchive = QStringLiteral("archive");
const QString partCheck = QStringLiteral("check");
const QString partImages = QStringLiteral("images");
const QString partTables = QStringLiteral("tables");
const QString partIndex = QStringLiteral("index");

// The folder and its content are deleted with the returned pointer, so the caller holds it for as
// long as it uses paths inside. The result of mkpath is not looked at: a root that could not be
// made shows up as an invalid folder and throws.
std::unique_ptr<QTemporaryDir> workingFolder(const QString &root, const QString &pattern)
{
    QDir().mkpath(root);
    auto folder = std::make_unique<QTemporaryDir>(QDir(root).filePath(pattern));
    if (!folder->isValid())
        throw std::runtime_error(
            QStringLiteral("Cannot create a working folder in %1: %2").arg(root, folder->errorString()).toStdString());
    return folder;
}

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

// Removes a file unless kept: an archive whose writing failed or was abandoned is of no use and
// may be large.
class PartialFile {
public:
    // Made before the writing starts and kept only once it has ended, so an exception in between
    // removes the file.
    explicit PartialFile(QString path) : _path(std::move(path)) {}
    ~PartialFile()
    {
        // Only a file this write made: never a device or a link standing at that name.
        if (!_kept && QFileInfo(_path).isFile() && !QFileInfo(_path).isSymLink())
            QFile::remove(_path);
    }
    // A copy would be a second owner, and its destructor could remove a file the other one had
    // kept.
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;
    void keep() { _kept = true; }

private:
    QString _path;
    bool _kept = false;
};

QSet<QString> tableNames()
{
    QSet<QString> names;
    for (const TableInfo *table : AppDatabase::allTables())
        names.insert(table->name());
    return names;
}

// The archive's own time, to the millisecond; none when it does not parse.
std::optional<QDateTime> backupTime(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid()) {
        // Microseconds: the reader takes three digits of fractions only.
        static const QRegularExpression micros(QStringLiteral("(\\.\\d{3})\\d+"));
        // The fraction is cut, not rounded: 10:20:30.123956Z becomes 10:20:30.123Z. Text without a
        // fourth digit is unchanged and fails to parse again.
        time = QDateTime::fromString(QString(*text).replace(micros, QStringLiteral("\\1")), Qt::ISODateWithMs);
    }
    return time.isValid() ? std::optional(time) : std::nullopt;
}

} // namespace

ImportExportService::ImportExportService(std::shared_ptr<AppDatabase> db, std::shared_ptr<SyncWriter> writer,
                                         std::shared_ptr<CollectionRepository> collection,
                                         std::shared_ptr<ShelfRepository> shelves, std::shared_ptr<ImageStore> images,
                                         Options options)
    : _db(std::move(db)), _writer(std::move(writer)), _collection(std::move(collection)), _shelves(std::move(shelves)),
      _images(std::move(images)), _options(std::move(options))
{
    if (_options.discogsSite.isEmpty())
        _options.discogsSite = CatalogOrigins::discogsSite();
    // Zero or less picks the count: an ideal count of 1 gives 2, one of 8 gives 8. An explicit 1
    // stays, and storeImages() then finishes each image before it reads the next.
    if (_options.imageWorkers <= 0)
        _options.imageWorkers = std::max(2, QThread::idealThreadCount());
}

ImportExportService::~ImportExportService() = default;

qint64 ImportExportService::now() const
{
    // A clock set in the options must count microseconds too, as callers divide by 1000 to get
    // milliseconds.
    if (_options.now)
        return _options.now();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Parameters are taken by value: they are read again after suspensions, when a reference to a
// caller's temporary could already dangle.
QCoro::Task<BackupManifest> ImportExportService::createBackup(QString archivePath, QString tempRoot)
{
    const std::unique_ptr<QTemporaryDir> work = workingFolder(tempRoot, backupFolderPattern);
    const QString copy = work->filePath(backup_format::databaseEntry);
    auto vacuum = _db->execute(vacuumSql, {copy});
    co_await std::move(vacuum);

    // The images of the copy, not of the live database: a sync run meanwhile may drop or add some,
    // and the archive must hold those its own database refers to.
    auto listing = runOnWorker([copy] {
        // A connection of the worker's own, closed when the lambda returns and so before the file
        // is put into the archive.
        DatabaseConnection connection(copy);
        return OwnershipLookups::referencedImageHashes(connection);
    });
    const QStringList hashes = co_await std::move(listing);

    const qint64 createdAt = now();
    const QString manifestPath = work->filePath(backup_format::manifestEntry);
    writeWholeFile(manifestPath, backup_format::manifestJson(createdAt, AppDatabase::schemaVersion(), int(hashes.size())));

    // The last field chooses deflating: true for these two, false for the images appended below.
    QList<backup_archive::Entry> entries{{backup_format::manifestEntry, manifestPath, true},
                                         {backup_format::databaseEntry, copy, true}};
    int written = 0;
    for (const QString &hash : hashes) {
        // A malformed hash is dropped before a path is made from it, and a referenced image whose
        // file is absent is left out instead of failing the backup.
        if (!isImageHash(hash))
            continue;
        const QString path = _images->blobPath(hash);
        if (!QFileInfo::exists(path))
            continue;
        entries.append({backup_archive::imageEntryName(hash), path, false});
        ++written;
    }
    PartialFile archive(archivePath);
    auto writing = runOnWorker([archivePath, entries] { backup_archive::write(archivePath, entries); });
    co_await std::move(writing);
    archive.keep();
    // Microseconds become milliseconds: 1700000000123456 gives 1700000000123.
    co_return BackupManifest{QDateTime::fromMSecsSinceEpoch(createdAt / 1000, Qt::UTC), AppDatabase::schemaVersion(),
                             written};
}

// Reads the wanted entries one after another while earlier ones are still being stored. C++ allows
// no co_await in a catch block, so a failure is noted, the started tasks are awaited and the
// failure is thrown at the end. The reader is borrowed and must live until this task ends;
// restoreBackup() holds it.
QCoro::Task<void> ImportExportService::storeImages(BackupArchiveReader &reader, QStringList hashes)
{
    reader.startImages(QSet<QString>(hashes.begin(), hashes.end()));
    // One batch for the whole restore: the disk is waited for twice per commit, not twice per image.
    ReceivedImages received(*_images);
    std::deque<QCoro::Task<void>> running;
    std::exception_ptr failure;
    // Must be called inside a catch block, where current_exception() is set. The first failure
    // wins and later ones are dropped.
    const auto keepFirst = [&failure] {
        if (!failure)
            failure = std::current_exception();
    };
    // Thumbnails take longer than reading: several images are stored at once, one entry read at a time.
    while (!failure) {
        // Awaited before the loop goes round, so the reader never serves two nextImage() calls at
        // once.
        auto reading = runOnWorker([&reader] { return reader.nextImage(); });
        std::optional<std::pair<QString, QByteArray>> image;
        try {
            image = co_await std::move(reading);
        } catch (...) {
            keepFirst();
            break;
        }
        if (!image)
            break;
        // A QCoro task starts when it is called, so the storing is under way before anything
        // awaits it.
        running.push_back(received.add(image->first, std::move(image->second)));
        // With imageWorkers at 4, the fourth task fills the queue and the oldest is awaited,
        // leaving three while the next entry is read.
        if (qsizetype(running.size()) >= _options.imageWorkers) {
            try {
                co_await std::move(running.front());
            } catch (...) {
                keepFirst();
            }
            // Removed after a failure too, or the loop below would await the same task again.
            running.pop_front();
        }
        // A commit that failed stops the restore here.
        if (!failure) {
            try {
                co_await received.commitWhenDue();
            } catch (...) {
                keepFirst();
            }
        }
    }
    // Needed after a failure as well: dropping a QCoro task does not stop its coroutine, which
    // could go on using the batch after it is destroyed.
    while (!running.empty()) {
        try {
            co_await std::move(running.front());
        } catch (...) {
            keepFirst();
        }
        running.pop_front();
    }
    // What was stored soundly before a failure stays, as it did when every image was put on its own.
    try {
        co_await received.commitAll();
    } catch (...) {
        keepFirst();
    }
    if (failure)
        std::rethrow_exception(failure);
}

// The pass, the working folder and the reader are locals made in that order, so at the end, failed
// or not, the reader goes first, then the folder, and the pass last.
QCoro::Task<BackupManifest> ImportExportService::restoreBackup(QString archivePath, QString tempRoot,
                                                               RestoreObserver observer)
{
    const auto part = [&observer](const QString &name) {
        // Calling an empty std::function throws, and the default observer has none set.
        if (observer.partStarted)
            observer.partStarted(name);
    };
    // No sync run reads or pushes while the tables and this device's identity are replaced.
    SyncGate::Pass pass = co_await _writer->gate().closeForRestore();
    const std::unique_ptr<QTemporaryDir> work = workingFolder(tempRoot, restoreFolderPattern);
    const QString database = work->filePath(restoreDatabaseName);

    part(partArchive);
    auto opening = runOnWorker([archivePath, database] {
        auto reader = std::make_shared<BackupArchiveReader>(archivePath);
        reader->scan(database);
        return reader;
    });
    const std::shared_ptr<BackupArchiveReader> reader = co_await std::move(opening);
    const backup_format::ManifestFacts facts = backup_format::readManifest(reader->manifest(), reader->hasDatabase());
    // An equal or older schema goes on: with the application at 12, archives of 11 and 12 pass and
    // 13 is refused.
    if (facts.schemaVersion > AppDatabase::schemaVersion())
        throw BackupException(currentL10n().backupNewerVersion());

    part(partCheck);
    auto checking = _db->run([database](DatabaseConnection &c) { BackupDatabase::check(c, database); });
    co_await std::move(checking);

    part(partImages);
    const QStringList hashes = reader->imageHashes();
    const std::shared_ptr<ImageStore> images = _images;
    auto sorting = runOnWorker([hashes, images] {
        QStringList missing;
        // Only absent images are read from the archive: of 500 with 480 already in the store, 20
        // are stored, while the returned manifest still counts 500.
        for (const QString &hash : hashes) {
            if (!QFileInfo::exists(images->blobPath(hash)))
                missing.append(hash);
        }
        return missing;
    });
    const QStringList missing = co_await std::move(sorting);
    // Images go in before the rows that refer to them. If this throws, the old tables remain.
    auto storing = storeImages(*reader, missing);
    co_await std::move(storing);

    part(partTables);
    const QString deviceIdKey = _options.deviceIdKey;
    const std::shared_ptr<SyncWriter> writer = _writer;
    const BackupDatabase::TableCopied copied = observer.tableCopied;
    auto replacing = _db->run([database, deviceIdKey, writer, copied](DatabaseConnection &c) {
        const QString deviceId = BackupDatabase::replace(c, database, deviceIdKey, copied);
        // In the same job: no write can come between the new tables and the new identity.
        writer->adoptDevice(c, deviceId);
        // Names every table, since the whole content was replaced.
        c.notifyUpdates(tableNames());
    });
    co_await std::move(replacing);

    // The index was rebuilt with the tables, in their transaction.
    part(partIndex);

    // A time that is absent or unreadable falls back to the present one.
    const QDateTime createdAt = backupTime(facts.createdAt).value_or(QDateTime::fromMSecsSinceEpoch(now() / 1000, Qt::UTC));
    co_return BackupManifest{createdAt, facts.schemaVersion, int(hashes.size())};
}

QCoro::Task<QByteArray> ImportExportService::exportJson()
{
    // Taken at the call, not when the job gets its turn on the database thread.
    const qint64 exportedAt = now();
    return _db->run([exportedAt](DatabaseConnection &c) { return Exports::json(c, exportedAt); });
}

QCoro::Task<QString> ImportExportService::exportCsv()
{
    // Chosen at the call and passed as a pointer, so the catalogue must live until the job has
    // run.
    const AppLocalizations *l10n = &currentL10n();
    return _db->run([l10n](DatabaseConnection &c) { return Exports::collectionCsv(c, *l10n); });
}

QCoro::Task<QString> ImportExportService::exportShelvesCsv()
{
    const AppLocalizations *l10n = &currentL10n();
    return _db->run([l10n](DatabaseConnection &c) { return Exports::shelvesCsv(c, *l10n); });
}

QCoro::Task<ImportReport> ImportExportService::importCsv(QString text)
{
    CsvImport import(*_db, *_collection, *_shelves, _options.discogsSite);
    // The lambda borrows the importer and the text from this coroutine's frame. Returning the task
    // without awaiting it would leave both dangling.
    auto running = CompartmentPositions::of(*_writer)->deferred([&import, &text] { return import.run(text); });
    co_return co_await std::move(running);
}

QCoro::Task<ImportReport> ImportExportService::importDiscogsCollection(std::shared_ptr<DiscogsProvider> discogs,
                                                                       QString userName, Progress progress)
{
    DiscogsImport import(*_writer);
    // Awaited here for the same reason: the importer is a local that its running task needs.
    auto running = import.run(std::move(discogs), std::move(userName), std::move(progress));
    co_return co_await std::move(running);
}

} // namespace quorvale
