#include "app/sync/sync_model.h"

#include "app/components/formats.h"
#include "app/providers/providers.h"
#include "app/providers/sync_providers.h"
#include "app/startup/app_startup.h"
#include "app/sync/sync_controller.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

#include <QCoroTask>

namespace quorvale {
namespace {

const SyncStatus &noStatus()
{
    static const SyncStatus status;
    return status;
}

} // namespace

SyncModel::SyncModel(QObject *parent) : QObject(parent)
{
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &SyncModel::changed);
}

SyncModel::~SyncModel() = default;

void SyncModel::setApp(AppStartup *app)
{
    if (_app == app)
        return;
    if (_app)
        disconnect(_app, nullptr, this, nullptr);
    _app = app;
    if (_app)
        connect(_app, &AppStartup::statusChanged, this, &SyncModel::rebind);
    rebind();
    emit appChanged();
}

void SyncModel::setController(SyncController *controller)
{
    if (controller == _given)
        return;
    _given = controller;
    rebind();
}

void SyncModel::rebind()
{
    if (_given) {
        follow(_given, nullptr);
        return;
    }
    Providers *providers = _app && _app->status() == AppStartup::Status::Ready ? _app->providers() : nullptr;
    std::shared_ptr<SyncController> controller = providers ? providers->read(syncControllerProvider) : nullptr;
    follow(controller.get(), controller);
}

void SyncModel::follow(SyncController *controller, std::shared_ptr<SyncController> kept)
{
    disconnect(_statusConnection);
    _controller = controller;
    _kept = std::move(kept);
    if (_controller)
        _statusConnection = connect(_controller, &SyncController::statusChanged, this, &SyncModel::changed);
    emit controllerChanged();
    emit changed();
}

namespace {
const SyncStatus &statusOf(const QPointer<SyncController> &controller)
{
    return controller ? controller->status() : noStatus();
}
} // namespace

QString SyncModel::phase() const
{
    return enumName(statusOf(_controller).phase);
}

bool SyncModel::configured() const
{
    return statusOf(_controller).phase != SyncPhase::disabled;
}

QString SyncModel::step() const
{
    return statusOf(_controller).step.value_or(QString());
}

int SyncModel::pending() const
{
    return int(statusOf(_controller).pending);
}

QVariant SyncModel::lastSuccess() const
{
    const auto &time = statusOf(_controller).lastSuccess;
    return time ? QVariant(*time) : QVariant();
}

QString SyncModel::lastSuccessText() const
{
    return relativeTime(statusOf(_controller).lastSuccess);
}

QString SyncModel::lastError() const
{
    return statusOf(_controller).lastError.value_or(QString());
}

QString SyncModel::nextAttemptText() const
{
    const auto &next = statusOf(_controller).nextAttempt;
    return next ? currentL10n().syncNextAttempt(relativeTime(next)) : QString();
}

QString SyncModel::reportText() const
{
    const auto &report = statusOf(_controller).lastReport;
    if (!report)
        return {};
    const AppLocalizations &l10n = currentL10n();
    if (report->conflicts < 1)
        return l10n.syncReport(report->pushed, report->pulled, report->blobsUploaded, report->blobsDownloaded);
    return l10n.syncReportWithConflicts(report->conflicts, report->pushed, report->pulled, report->blobsUploaded,
                                        report->blobsDownloaded);
}

bool SyncModel::canSyncNow() const
{
    const SyncPhase phase = statusOf(_controller).phase;
    return _controller && phase != SyncPhase::disabled && phase != SyncPhase::syncing;
}

void SyncModel::syncNow()
{
    if (_controller)
        _controller->syncNow(false);
}

void SyncModel::resolveConflict(qint64 id, bool useOther)
{
    if (!_controller)
        return;
    [](QPointer<SyncModel> self, QCoro::Task<void> resolving) -> QCoro::Task<void> {
        try {
            co_await std::move(resolving);
        } catch (const std::exception &e) {
            if (self)
                emit self->failed(QString::fromUtf8(e.what()));
        }
    }(QPointer<SyncModel>(this), _controller->resolveConflict(id, useOther));
}

} // namespace quorvale
