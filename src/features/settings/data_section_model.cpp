/*
 * Runs each data action as a coroutine: the invokable wraps a flow in a lambda, start() hands it
 * the providers, and the flow reads what it needs from them into locals before its first wait. The
 * model may be destroyed during any wait, so a flow that still needs it afterwards keeps a
 * QPointer and tests that first. Exporting, restoring or importing that has begun carries on
 * without the model; only its messages and signals are dropped. Flows with a catch report their
 * own failures, the others leave them to start().
 */
#include "features/settings/data_section_model.h"

#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "app/components/messages.h"
#include "app/platform/file_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/repository_providers.h"
#include "app/settings/app_settings_state.h"
#include "app/settings/settings_controller.h"
#include "app/startup/app_environment.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/run_on_worker.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_writer.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_error_text.h"
#include "services/images/image_store.h"
#include "services/import_export/csv_reader.h"
#include "services/import_export/import_export_service.h"
#include "services/metadata/discogs_provider.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <exception>

namespace quorvale {
namespace {

// QStringLiteral cannot appear inside a coroutine body with this compiler.
const QString csvName = QStringLiteral("quorvale.csv");
const QString jsonName = QStringLiteral("quorvale.json");
const QString shelvesName = QStringLiteral("quorvale-regale.csv");
const QString &backupFolder = backup_format::archiveFolder;
const QStringList backupExtensions{QStringLiteral("zip")};
const QStringList csvExtensions{QStringLiteral("csv"), QStringLiteral("txt")};

// The bytes a text export saves.
QCoro::Task<QByteArray> utf8Of(QCoro::Task<QString> producing)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the text has
    // arrived. An exception from it passes through to the catch in exportFlow.
    const QString text = co_await std::move(producing);
    co_return text.toUtf8();
}

} // namespace

DataSectionModel::DataSectionModel(QObject *parent) : AppBoundModel(parent) {}

DataSectionModel::~DataSectionModel() = default;

void DataSectionModel::setContext(QQuickItem *context)
{
    // Setting the same item again emits nothing. The QPointer empties itself when the item is
    // destroyed, which is what show() and showReport() test.
    if (_context == context)
        return;
    _context = context;
    emit contextChanged();
}

QString DataSectionModel::backupFileName(const QDateTime &localTime)
{
    // For 18:05:42 on 7 March 2026 the ISO text is 2026-03-07T18:05:42. Its first 16 characters
    // drop the seconds, and the remaining colon becomes a hyphen because Windows file names cannot
    // hold one.
    return QStringLiteral("quorvale-backup-") + localTime.toString(Qt::ISODate).left(16).replace(QLatin1Char(':'), QLatin1Char('-'))
        + QStringLiteral(".zip");
}

QString DataSectionModel::errorLines(const QStringList &errors)
{
    // mid() stops at the end of a shorter list: 40 errors give the first 25, 3 give all 3, and an
    // empty list gives an empty string.
    return errors.mid(0, reportErrorLines).join(QLatin1Char('\n'));
}

void DataSectionModel::start(const Flow &flow)
{
    Providers *providers = this->providers();
    if (!providers)
        return;
    // The lambda captures nothing and takes the task as a parameter: the closure is gone once this
    // statement ends, while parameters live on in the coroutine frame. A QCoro task starts at
    // once, so the flow runs up to its first wait before start() returns. An exception thrown even
    // that early is kept in the task and rethrown by the co_await inside the try.
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            logCaught(lcBackup, QStringLiteral("A data action"), e);
        }
    }(flow(*providers));
}

void DataSectionModel::show(const QString &text, bool error)
{
    if (_context)
        Messages::instance()->showMessage(_context, text, error);
}

void DataSectionModel::showReport(const ImportReport &report, bool offerRefresh)
{
    if (_context)
        emit reportReady(report.text(), errorLines(report.errors), offerRefresh);
}

void DataSectionModel::setDiscogs(bool running, int imported)
{
    // Both values are stored before the one signal, so QML bindings never read a new count with an
    // old running state.
    _discogsRunning = running;
    _discogsImported = imported;
    emit discogsChanged();
}

void DataSectionModel::exportCsv()
{
    start([this](Providers &providers) {
        return exportFlow(providers, csvName, [](ImportExportService &service) { return utf8Of(service.exportCsv()); });
    });
}

void DataSectionModel::exportJson()
{
    start([this](Providers &providers) {
        return exportFlow(providers, jsonName, [](ImportExportService &service) { return service.exportJson(); });
    });
}

void DataSectionModel::exportShelves()
{
    start([this](Providers &providers) {
        return exportFlow(providers, shelvesName,
                          [](ImportExportService &service) { return utf8Of(service.exportShelvesCsv()); });
    });
}

void DataSectionModel::backup()
{
    start([this](Providers &providers) { return backupFlow(providers); });
}

void DataSectionModel::restore()
{
    start([this](Providers &providers) { return restoreFlow(providers); });
}

void DataSectionModel::importCsv()
{
    start([this](Providers &providers) { return importCsvFlow(providers); });
}

void DataSectionModel::importDiscogs()
{
    start([this](Providers &providers) { return importDiscogsFlow(providers); });
}

void DataSectionModel::rebuildIndex()
{
    start([this](Providers &providers) { return rebuildIndexFlow(providers); });
}

void DataSectionModel::purgeImages()
{
    start([this](Providers &providers) { return purgeImagesFlow(providers); });
}

void DataSectionModel::startRefresh()
{
    start([this](Providers &providers) { return refreshFlow(providers); });
}

QCoro::Task<void> DataSectionModel::refreshFlow(Providers &providers)
{
    const auto controller = providers.read(bulkRefreshProvider);
    // There is no catch and no message here: a failure travels to start(), which logs it.
    auto refreshing = controller->start();
    co_await std::move(refreshing);
}

QCoro::Task<void> DataSectionModel::exportFlow(Providers &providers, QString suggestedName, Producer producer)
{
    QPointer<DataSectionModel> self(this);
    const auto service = providers.read(importExportServiceProvider);
    const auto files = providers.read(fileServiceProvider);
    try {
        // Producing and saving share one try, so a failure of either ends in the same message. The
        // suggested name is a by-value parameter because it is still read after both waits.
        auto producing = producer(*service);
        const QByteArray bytes = co_await std::move(producing);
        auto saving = files->saveFile(bytes, suggestedName);
        const std::optional<QString> path = co_await std::move(saving);
        // Without a path there is no message at all, neither of success nor of failure.
        if (self && path)
            self->show(currentL10n().settingsExported(suggestedName));
    } catch (const std::exception &e) {
        if (self)
            self->show(currentL10n().settingsExportFailed(userTextOf(e)), true);
    }
}

QCoro::Task<void> DataSectionModel::backupFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto service = providers.read(importExportServiceProvider);
    const auto files = providers.read(fileServiceProvider);
    const QString tempDir = providers.read(environmentProvider)->tempDir;
    const QString name = backupFileName(QDateTime::currentDateTime());
    const QString folder = QDir(tempDir).filePath(backupFolder);
    const QString archive = QDir(folder).filePath(name);
    try {
        // mkpath also succeeds when the folder already exists. A failure is thrown so that it
        // reaches the same catch as a failed backup.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("Cannot create %1").arg(folder).toStdString());
        show(currentL10n().settingsBackupCreating());
        auto creating = service->createBackup(archive, tempDir);
        const BackupManifest manifest = co_await std::move(creating);
        // The archive is handed over by its path, not as bytes, so it has to stay on disk until
        // this wait ends.
        auto saving = files->saveExistingFile(name, archive);
        const std::optional<QString> path = co_await std::move(saving);
        if (self && path)
            self->show(currentL10n().settingsBackupSaved(manifest.images));
    } catch (const std::exception &e) {
        if (self)
            self->show(currentL10n().settingsBackupFailed(userTextOf(e)), true);
    }
    // Reached after a success, after a failure and when no path came back, so temporary archives
    // do not pile up. Removing a file that was never created just returns false.
    QFile::remove(archive);
}

QCoro::Task<void> DataSectionModel::restoreFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto service = providers.read(importExportServiceProvider);
    const auto files = providers.read(fileServiceProvider);
    const auto environment = providers.read(environmentProvider);
    const auto writer = providers.read(syncWriterProvider);
    const AppLocalizations &l10n = currentL10n();
    std::optional<QString> path;
    try {
        auto picking = files->pickFile(backupExtensions, l10n.settingsBackupPick());
        path = co_await std::move(picking);
    } catch (const std::exception &e) {
        if (self)
            self->show(currentL10n().settingsRestoreFailed(userTextOf(e)), true);
        co_return;
    }
    // Going on needs a file and a live item to ask in: without a path, a model or a context the
    // restore ends here silently.
    if (!path || !self || !self->_context)
        co_return;
    auto asking = Messages::instance()->confirm(self->_context, l10n.settingsRestoreConfirmTitle(),
                                                l10n.settingsRestoreConfirmMessage(), l10n.settingsRestoreConfirm(), true);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed)
        co_return;
    // From here the restore no longer depends on the model: it runs to its end even if the
    // settings screen closes meanwhile.
    try {
        auto restoring = service->restoreBackup(*path, environment->tempDir);
        const BackupManifest manifest = co_await std::move(restoring);
        // The writer took the new identity with the restored tables; the environment follows it.
        environment->deviceId = writer->deviceId();
        if (self)
            self->show(currentL10n().settingsRestored(formatDate(manifest.createdAt.toMSecsSinceEpoch())));
    } catch (const std::exception &e) {
        // A failure can come before or after the writer took a new identity, so the environment
        // takes whichever id the writer holds now. Leaving this out could let the two disagree.
        environment->deviceId = writer->deviceId();
        if (self)
            self->show(currentL10n().settingsRestoreFailed(userTextOf(e)), true);
    }
    // Emitted after the environment has its id, so a slot that reads the settings again sees the
    // current one. Picking no file or declining the question returns earlier and does not get
    // here.
    if (self)
        emit self->restoreEnded();
}

QCoro::Task<void> DataSectionModel::importCsvFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto service = providers.read(importExportServiceProvider);
    const auto files = providers.read(fileServiceProvider);
    try {
        auto picking = files->pickFile(csvExtensions, currentL10n().settingsCsvPick());
        const std::optional<QString> path = co_await std::move(picking);
        if (!path || !self)
            co_return;
        const QString file = *path;
        // Reading and decoding run on a worker so that a large file does not block the interface.
        // The lambda owns a copy of the path and so shares no local of this coroutine with the
        // other thread.
        auto reading = runOnWorker([file] { return CsvReader::decode(PlatformFileService::readFile(file)); });
        const QString text = co_await std::move(reading);
        auto importing = service->importCsv(text);
        const ImportReport report = co_await std::move(importing);
        if (self)
            self->showReport(report, false);
    } catch (const std::exception &e) {
        if (self)
            self->show(currentL10n().settingsImportFailed(userTextOf(e)), true);
    }
}

QCoro::Task<void> DataSectionModel::importDiscogsFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto service = providers.read(importExportServiceProvider);
    const auto discogs = providers.read(discogsProvider);
    // A user name that is not set goes to the service as an empty string.
    const QString userName = providers.read(settingsValueProvider)->discogsUsername.value_or(QString());
    setDiscogs(true, 0);
    // Holds the QPointer by value because the service can still report progress after the model is
    // gone; such a count is dropped.
    const auto counted = [self](int imported) {
        if (self)
            self->setDiscogs(true, imported);
    };
    try {
        auto importing = service->importDiscogsCollection(discogs, userName, counted);
        const ImportReport report = co_await std::move(importing);
        if (!self)
            co_return;
        // The progress closes before the report opens.
        self->setDiscogs(false, report.imported);
        // An import of 0 releases opens the report without the refresh offer, 1 or more with it.
        self->showReport(report, report.imported >= 1);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Closes the progress but keeps the last count: if the counter had reached 12 when the
        // import failed, it stays at 12.
        self->setDiscogs(false, self->_discogsImported);
        self->show(currentL10n().settingsDiscogsImportFailed(userTextOf(e)), true);
    }
}

QCoro::Task<void> DataSectionModel::rebuildIndexFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto writer = providers.read(syncWriterProvider);
    // A failure here skips the closing message and is only logged by start().
    auto rebuilding = writer->searchIndexer().rebuildAll();
    co_await std::move(rebuilding);
    if (self)
        self->show(currentL10n().settingsRebuildIndexDone());
}

QCoro::Task<void> DataSectionModel::purgeImagesFlow(Providers &providers)
{
    QPointer<DataSectionModel> self(this);
    const auto collection = providers.read(collectionRepositoryProvider);
    const auto images = providers.read(imageStoreProvider);
    // The list is complete before the purge starts. If it cannot be read, the exception leaves the
    // flow and the purge never runs.
    auto listing = collection->referencedImageHashes();
    const QStringList hashes = co_await std::move(listing);
    // The set folds repeated hashes into one entry.
    auto purging = images->purgeUnreferenced(QSet<QString>(hashes.begin(), hashes.end()));
    const int removed = co_await std::move(purging);
    if (self)
        self->show(currentL10n().settingsPurgeImagesDone(removed));
}

} // namespace quorvale
