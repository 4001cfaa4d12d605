#pragma once

#include "services/import_export/backup_manifest.h"
#include "services/import_export/import_report.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quorvale {

class AppDatabase;
class CollectionRepository;
class DiscogsProvider;
class ImageStore;
class ShelfRepository;
class SyncWriter;

// Observes the parts of a restore, for measuring and tests. `partStarted` runs on the caller's
// thread ("archive", "check", "images", "tables", "index"); `tableCopied` on the database thread,
// inside the transaction, after each table.
struct RestoreObserver {
    std::function<void(const QString &part)> partStarted;
    std::function<void(const QString &table)> tableCopied;
};

// What an ImportExportService is made with besides its services.
struct ImportExportOptions {
    QString deviceIdKey = QStringLiteral("device.id");
    std::function<qint64()> now; // microseconds since the epoch; the system clock when empty
    QUrl discogsSite;            // release pages of imported Discogs ids; the public site when empty
    int imageWorkers = 0;        // images stored at once by a restore; the ideal thread count when 0
};

// Backup and restore of the whole catalogue, the JSON and CSV exports, and the imports from CSV and
// from a Discogs collection. Keeps no state between calls; every call is asynchronous on the
// caller's thread with the database work on the database's thread and file work on workers.
//
// The writer, the repositories and the image store must outlive the tasks.
class ImportExportService {
public:
    using Options = ImportExportOptions;
    using Progress = std::function<void(int imported)>;

    ImportExportService(std::shared_ptr<AppDatabase> db, std::shared_ptr<SyncWriter> writer,
                        std::shared_ptr<CollectionRepository> collection, std::shared_ptr<ShelfRepository> shelves,
                        std::shared_ptr<ImageStore> images, Options options = {});
    ~ImportExportService();
    ImportExportService(const ImportExportService &) = delete;
    ImportExportService &operator=(const ImportExportService &) = delete;

    // Writes a ZIP archive at archivePath: "manifest.json" and "quorvale.sqlite" (a VACUUM INTO copy)
    // deflated, then every referenced image of that copy stored. Works in a private folder under
    // tempRoot that is gone when the task ends; an archive not written to its end (a failure, a
    // full disk, the task dropped) is removed.
    QCoro::Task<BackupManifest> createBackup(QString archivePath, QString tempRoot);

    // Replaces all local data with the archive's. Refuses archives that are no backup of this
    // application or come from a newer schema (BackupException) before anything is replaced. No sync
    // run goes on meanwhile; afterwards this device has a new id, which the writer (and its clock)
    // carry before any later write.
    QCoro::Task<BackupManifest> restoreBackup(QString archivePath, QString tempRoot, RestoreObserver observer = {});

    QCoro::Task<QByteArray> exportJson();
    QCoro::Task<QString> exportCsv();
    QCoro::Task<QString> exportShelvesCsv();

    QCoro::Task<ImportReport> importCsv(QString text);
    QCoro::Task<ImportReport> importDiscogsCollection(std::shared_ptr<DiscogsProvider> discogs, QString userName,
                                                      Progress progress = {});

private:
    qint64 now() const;
    QCoro::Task<void> storeImages(class BackupArchiveReader &reader, QStringList hashes);

    std::shared_ptr<AppDatabase> _db;
    std::shared_ptr<SyncWriter> _writer;
    std::shared_ptr<CollectionRepository> _collection;
    std::shared_ptr<ShelfRepository> _shelves;
    std::shared_ptr<ImageStore> _images;
    Options _options;
};

} // namespace quorvale
