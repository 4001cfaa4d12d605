/*
 * Presents the status of one followed SyncController to QML and passes the user's sync actions on
 * to it. setController and bind choose the controller, follow connects to it, and its
 * statusChanged is passed on as changed, upon which the getters read the status afresh. Without a
 * controller they read a default status, whose phase is disabled.
 */
#include "app/sync/sync_model.h"

#include "app/providers/providers.h"
#include "app/providers/sync_providers.h"
#include "app/sync/sync_controller.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"

#include <QCoroTask>

namespace quorvale {
namespace {

// One static instance, so that statusOf can return a reference that stays valid.
const SyncStatus &noStatus()
{
    static const SyncStatus status;
    return status;
}

} // namespace

SyncModel::SyncModel(QObject *parent) : AppBoundModel(parent) {}

SyncModel::~SyncModel() = default;

void SyncModel::setController(SyncController *controller)
{
    if (controller == _given)
        return;
    _given = controller;
    bind();
}

// A given controller wins and stays in its giver's ownership. One read from the providers is also
// held in _kept, so it lives at least as long as it is followed.
void SyncModel::bind()
{
    if (_given) {
        follow(_given, nullptr);
        return;
    }
    Providers *running = providers();
    std::shared_ptr<SyncController> controller = running ? running->read(syncControllerProvider) : nullptr;
    follow(controller.get(), controller);
}

// The old connection goes first, since the earlier controller may live on and would still signal
// here. The signals come last, so their listeners already read the new controller.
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
// The QPointer turns null when the controller is destroyed, so a getter called afterwards falls
// back to the default status.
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

// True in the idle and error phases: after a failed run the user can start one by hand at once.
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
    // The lambda captures nothing because it is gone at the end of this statement, while its
    // parameters live in the coroutine frame until the task finishes. The model may be destroyed
    // during the wait, hence the guarded pointer.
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
