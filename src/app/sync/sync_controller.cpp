#include "app/sync/sync_controller.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"
#include "services/sync/folder_transport.h"
#include "services/sync/bookmark_folder_access.h"
#include "services/sync/io_folder_access.h"
#include "services/sync/sync_transport.h"
#include "services/sync/webdav_transport.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quorvale {

namespace {

// The report of a run that ended holding another device back; none for any other failure.
std::optional<SyncReport> heldBackReport(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncHeldBackException &heldBack) {
        return heldBack.report();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

SyncController::SyncController(Dependencies dependencies, QObject *parent)
    : QObject(parent), _deps(std::move(dependencies))
{
}

SyncController::~SyncController()
{
    dispose();
}

void SyncController::dispose()
{
    _debounce.reset();
    _periodic.reset();
    _retry.reset();
    disconnect(_changes);
    disconnect(_lifecycle);
}

void SyncController::setStatus(SyncStatus status)
{
    if (status == _status)
        return;
    _status = std::move(status);
    emit statusChanged();
}

void SyncController::build(AppSettingsState settings)
{
    dispose();
    ++_generation;
    _runAfterBusy = false;
    _settings = std::move(settings);
    if (!_settings.syncConfigured()) {
        setStatus(SyncStatus::disabled());
        return;
    }
    if (_settings.autoSync)
        startAutomatic();
    QPointer<SyncController> self(this);
    QMetaObject::invokeMethod(this, [self] { self->refreshPending(); }, Qt::QueuedConnection);
    setStatus(SyncStatus::idle());
}

void SyncController::startAutomatic()
{
    if (_deps.database)
        _changes = _deps.database->watch({QStringLiteral("change_log")}, this, [this] { schedule(); });
    _periodic = _deps.timers->start(period, true, [this] { syncNow(true); });
    if (qGuiApp) {
        _lifecycle = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                             &SyncController::didChangeAppLifecycleState);
    }
    _runAfterBusy = _busy;
    QMetaObject::invokeMethod(this, [this] { syncNow(true); }, Qt::QueuedConnection);
}

void SyncController::schedule()
{
    refreshPending();
    _debounce = _deps.timers->start(debounce, false, [this] { syncNow(true); });
}

void SyncController::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        syncNow(true);
}

std::chrono::seconds SyncController::retryDelay(int failures)
{
    std::chrono::seconds delay = firstRetry;
    for (int i = 0; i < failures && delay < longestRetry; ++i)
        delay *= 2;
    return std::min(delay, longestRetry);
}

QCoro::Task<void> SyncController::refreshPending()
{
    std::shared_ptr<SyncJob> job = _deps.job(_settings);
    if (!job)
        co_return;
    QPointer<SyncController> self(this);
    const quint64 generation = _generation;
    const qint64 pending = co_await job->pendingChanges();
    if (!self || generation != _generation)
        co_return;
    setStatus(_status.copyWith(_status.phase, {.step = _status.step, .pending = pending, .nextAttempt = _status.nextAttempt}));
}

QCoro::Task<std::optional<SyncReport>> SyncController::syncNow(bool automatic)
{
    if (_busy)
        co_return std::nullopt;
    std::shared_ptr<SyncJob> job = _deps.job(_settings);
    if (!job) {
        setStatus(SyncStatus::disabled());
        co_return std::nullopt;
    }
    if (automatic && _retry && _retry->active())
        co_return std::nullopt;
    _busy = true;
    _retry.reset();
    const quint64 generation = _generation;
    QPointer<SyncController> self(this);
    auto current = [&self, generation] { return self && self->_generation == generation; };
    setStatus(_status.copyWith(SyncPhase::syncing, {.step = currentL10n().syncServiceStarting(), .clearError = true}));

    std::exception_ptr failure;
    std::optional<SyncReport> report;
    try {
        auto run = job->sync([self, generation](const QString &step) {
            if (self && self->_generation == generation)
                self->setStatus(self->_status.copyWith(SyncPhase::syncing, {.step = step}));
        });
        report = co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
        logCaught(lcSync, QStringLiteral("A sync run"), failure);
    }
    if (!self)
        co_return report;

    if (report) {
        _failures = 0;
        if ((report->pulled > 0 || report->blobsDownloaded > 0) && _deps.received)
            _deps.received();
        std::optional<qint64> pending;
        try {
            auto count = job->pendingChanges();
            pending = co_await std::move(count);
        } catch (...) {
            logCaught(lcSync, QStringLiteral("Counting the changes not yet sent"), std::current_exception());
        }
        if (!self)
            co_return report;
        if (current()) {
            setStatus(_status.copyWith(SyncPhase::idle, {.lastSuccess = _deps.timers->now(), .lastReport = report,
                                                         .pending = pending, .clearError = true}));
        }
    } else {
        // A run that held one device back still merged the others' changes and images.
        if (const std::optional<SyncReport> partial = heldBackReport(failure);
            partial && (partial->pulled > 0 || partial->blobsDownloaded > 0) && _deps.received)
            _deps.received();
        const std::chrono::seconds delay = retryDelay(_failures++);
        const bool forThisBuild = current();
        if (forThisBuild) {
            _retry = _deps.timers->start(delay, false, [this] {
                _retry.reset();
                syncNow(true);
            });
        }
        std::optional<qint64> pending;
        try {
            auto count = job->pendingChanges();
            pending = co_await std::move(count);
        } catch (...) {
            logCaught(lcSync, QStringLiteral("Counting the changes not yet sent"), std::current_exception());
        }
        if (!self)
            co_return std::nullopt;
        if (current()) {
            setStatus(_status.copyWith(SyncPhase::error, {.lastError = describe(failure), .pending = pending,
                                                          .nextAttempt = _deps.timers->now().addSecs(delay.count())}));
        }
    }
    _busy = false;
    // A newer build wanted its own run while this one was going: it runs now.
    if (!current() && _runAfterBusy) {
        _runAfterBusy = false;
        QMetaObject::invokeMethod(this, [this] { syncNow(true); }, Qt::QueuedConnection);
    }
    co_return report;
}

namespace {

// The conflict's row as `resolveConflict` needs it; throws when there is none.
struct ConflictTarget {
    QString entity;
    QString rowId;
    QString field;
    QVariant otherValue; // decoded; null for none
};

QString conflictQuery()
{
    return QStringLiteral("SELECT entity, row_id, field, loser_value FROM sync_conflicts WHERE id = ?");
}

ConflictTarget conflictTarget(const SqlRows &rows, qint64 id)
{
    if (rows.isEmpty())
        throw std::runtime_error("no sync conflict " + std::to_string(id));
    const SqlRow &row = rows.first();
    ConflictTarget target{row.value(QStringLiteral("entity")).toString(), row.value(QStringLiteral("row_id")).toString(),
                          row.value(QStringLiteral("field")).toString(), QVariant()};
    const QString stored = row.value(QStringLiteral("loser_value")).toString();
    if (!stored.isEmpty()) {
        target.otherValue = jsonDecodeSafe(stored);
        if (target.otherValue.metaType().id() == QMetaType::Nullptr)
            target.otherValue = QVariant();
    }
    return target;
}

QCoro::Task<void> markResolved(std::shared_ptr<AppDatabase> db, qint64 id)
{
    auto mark = db->execute(QStringLiteral("UPDATE sync_conflicts SET resolved = 1 WHERE id = ?"), {id},
                            {QStringLiteral("sync_conflicts")});
    co_await std::move(mark);
}

} // namespace

QCoro::Task<void> SyncController::resolveConflict(qint64 id, bool useOther)
{
    std::shared_ptr<AppDatabase> db = _deps.database;
    std::shared_ptr<SyncWriter> writer = _deps.writer;
    auto query = db->select(conflictQuery(), QVariantList{id});
    const SqlRows rows = co_await std::move(query);
    const ConflictTarget target = conflictTarget(rows, id);
    if (useOther) {
        // An ordinary local change: a new stamp, so it wins everywhere after the next sync.
        ColumnValues values{{target.field, target.otherValue}};
        auto write = writer->writeFields(target.entity, target.rowId, std::move(values));
        co_await std::move(write);
    }
    auto mark = markResolved(db, id);
    co_await std::move(mark);
}

QString SyncController::describe(std::exception_ptr error)
{
    const AppLocalizations &l10n = currentL10n();
    try {
        std::rethrow_exception(error);
    } catch (const SyncTransportException &e) {
        return e.isAuth() ? l10n.syncServiceAuthFailed() : e.message();
    } catch (const SyncFormatException &e) {
        return e.message();
    } catch (const SyncHeldBackException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return l10n.syncServiceFailed(QString::fromUtf8(e.what()));
    } catch (...) {
        return l10n.syncServiceFailed(QStringLiteral("?"));
    }
}

std::shared_ptr<SyncTransport> createTransport(const AppSettingsState &settings,
                                               std::shared_ptr<QNetworkAccessManager> client)
{
    switch (settings.syncMode) {
    case SyncMode::folder: {
        const QString path = settings.folderPath.trimmed();
        if (path.isEmpty())
            return nullptr;
        if (settings.folderBookmark && !settings.folderBookmark->isEmpty())
            return std::make_shared<FolderTransport>(std::make_shared<BookmarkFolderAccess>(*settings.folderBookmark, path));
        return std::make_shared<FolderTransport>(std::make_shared<IoFolderAccess>(path));
    }
    case SyncMode::webdav: {
        const QString url = settings.webdavUrl.trimmed();
        if (url.isEmpty())
            return nullptr;
        return std::make_shared<WebDavTransport>(url, std::move(client), settings.webdavPassword.value_or(QString()),
                                                 settings.webdavUser);
    }
    case SyncMode::off:
        break;
    }
    return nullptr;
}

QVariant jsonDecodeSafe(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const nlohmann::json value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded())
        return text;
    if (value.is_null())
        return QVariant::fromValue(nullptr);
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer())
        return qint64(value.get<std::int64_t>());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QJsonDocument::fromJson(bytes).toVariant();
}

} // namespace quorvale
