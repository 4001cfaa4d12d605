/*
 * Turns the controller's state into numbers and texts for QML and hands the user's actions on to
 * it. bind() or setController() chooses the controller and follow() attaches to it, after which
 * its stateChanged is passed on as changed and the getters compute their values from its state at
 * each call. Without a controller they fall back to zero, empty or idle values, and the actions do
 * nothing. Actions run as coroutines that nobody awaits, so their exceptions are logged, and only
 * a run begun through start() reports its outcome.
 */
#include "app/bulk_refresh/bulk_refresh_model.h"

#include "app/bulk_refresh/bulk_refresh_controller.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"

#include <QtDebug>

namespace quorvale {
namespace {

// The state shown without a controller. It is static so that statusText() can hold a reference to
// it; its unset pending makes the status read as still counting.
const BulkRefreshState &idle()
{
    static const BulkRefreshState state;
    return state;
}

// Runs an action of the controller that nobody waits for; a failure is only logged, since the
// tile has nothing to show for it.
void detached(QCoro::Task<void> task)
{
    // The task comes in as a parameter because parameters move into the coroutine frame, whereas
    // captures would die with this temporary lambda at the first suspension.
    [](QCoro::Task<void> running) -> QCoro::Task<void> {
        try {
            co_await std::move(running);
        } catch (const std::exception &e) {
            logCaught(lcCatalogue, QStringLiteral("Counting or resetting the bulk refresh"), e);
        }
    }(std::move(task));
}

} // namespace

BulkRefreshModel::BulkRefreshModel(QObject *parent) : AppBoundModel(parent) {}

BulkRefreshModel::~BulkRefreshModel() = default;

void BulkRefreshModel::bind()
{
    // A given controller wins over the application's and is followed without ownership, so its
    // owner may destroy it at any time; the QPointers then read as null.
    if (_given) {
        follow(_given, nullptr);
        return;
    }
    Providers *running = providers();
    std::shared_ptr<BulkRefreshController> controller = running ? running->read(bulkRefreshProvider) : nullptr;
    follow(controller.get(), controller);
}

void BulkRefreshModel::setController(BulkRefreshController *controller)
{
    if (controller == _given)
        return;
    // Setting null after a given controller makes bind() return to the application's.
    _given = controller;
    bind();
}

void BulkRefreshModel::follow(BulkRefreshController *controller, std::shared_ptr<BulkRefreshController> kept)
{
    // Dropping the old connection first keeps a former controller from still triggering changed,
    // and keeps a repeated bind to the same one from doubling it. _controller moves on before
    // _kept, whose assignment may destroy the previous controller.
    disconnect(_stateConnection);
    _controller = controller;
    _kept = std::move(kept);
    if (_controller)
        _stateConnection = connect(_controller, &BulkRefreshController::stateChanged, this, &BulkRefreshModel::changed);
    emit controllerChanged();
    emit changed();
}

bool BulkRefreshModel::running() const
{
    return _controller && _controller->state().running;
}

int BulkRefreshModel::done() const
{
    return _controller ? _controller->state().progress.done : 0;
}

int BulkRefreshModel::total() const
{
    return _controller ? _controller->state().progress.total : 0;
}

double BulkRefreshModel::fraction() const
{
    // Before a total is known this avoids dividing by zero. The cast comes before the division: 3
    // of 12 gives 0.25, not 0.
    return total() > 0 ? double(done()) / total() : 0.0;
}

QString BulkRefreshModel::itemLabel() const
{
    return _controller ? _controller->state().progress.label.value_or(QString()) : QString();
}

QString BulkRefreshModel::progressText() const
{
    return currentL10n().refreshRunning(done(), total());
}

QString BulkRefreshModel::bannerText() const
{
    return currentL10n().refreshBanner(done(), total());
}

QString BulkRefreshModel::backgroundHint() const
{
    // The qualification is needed because this member hides the free function of the same name.
    return quorvale::backgroundHint(_controller ? _controller->state().backgroundMode : std::nullopt);
}

QString BulkRefreshModel::statusText() const
{
    const AppLocalizations &l10n = currentL10n();
    const BulkRefreshState &state = _controller ? _controller->state() : idle();
    QString status;
    if (!state.pending)
        status = l10n.refreshCounting();
    else if (*state.pending > 0)
        status = l10n.refreshPending(*state.pending) + QStringLiteral(" · ") + formatEstimate(state.estimateSeconds);
    else
        status = l10n.refreshAllComplete();
    // The last run's line is added whatever the first line says, even while counting; books not
    // found are mentioned only when there were some.
    if (const auto &last = state.lastResult) {
        const QString stop = stopLabel(last->stop);
        status += u'\n'
            + (last->progress.notFound == 0 ? l10n.refreshLast(stop, last->progress.enriched)
                                            : l10n.refreshLastNotFound(stop, last->progress.enriched, last->progress.notFound));
    }
    return status;
}

bool BulkRefreshModel::hasLastResult() const
{
    return _controller && _controller->state().lastResult;
}

bool BulkRefreshModel::startEnabled() const
{
    // An uncounted pending is taken as 0, so starting stays disabled until a count has found at
    // least one edition.
    return _controller && _controller->state().pending.value_or(0) >= 1;
}

QString BulkRefreshModel::startText() const
{
    const AppLocalizations &l10n = currentL10n();
    // startEnabled() comes first because it also guards the dereferences after it. With 4 pending
    // and a cancelled last run the text is "resume"; with 0 pending it is "start", however that
    // run ended.
    const bool resumable = startEnabled() && _controller->state().lastResult
        && _controller->state().lastResult->stop != BulkRefreshStop::finished;
    return resumable ? l10n.refreshResume() : l10n.refreshStart();
}

void BulkRefreshModel::start()
{
    startAndReport();
}

QCoro::Task<void> BulkRefreshModel::startAndReport()
{
    if (!_controller)
        co_return;
    // The model can be destroyed while the run is awaited, so no member may be touched afterwards
    // until this pointer has been checked.
    QPointer<BulkRefreshModel> self(this);
    std::optional<BulkRefreshResult> result;
    try {
        auto starting = _controller->start();
        result = co_await std::move(starting);
    } catch (const std::exception &e) {
        logCaught(lcCatalogue, QStringLiteral("Starting the bulk refresh"), e);
    }
    // The result is empty when the start threw or no run took place, and then nothing is reported.
    if (!self || !result)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    const BulkRefreshProgress &p = result->progress;
    const QString stop = stopLabel(result->stop);
    const QString message = p.notFound == 0 ? l10n.refreshResult(stop, p.done, p.enriched)
                                            : l10n.refreshResultNotFound(stop, p.done, p.enriched, p.notFound);
    // Stops are errors unless listed here, so a newly added kind of stop is reported as one by
    // default.
    const bool needsUser = result->stop != BulkRefreshStop::finished && result->stop != BulkRefreshStop::cancelled
        && result->stop != BulkRefreshStop::paused;
    emit reported(message, needsUser);
}

void BulkRefreshModel::cancel()
{
    if (_controller)
        _controller->cancel();
}

void BulkRefreshModel::count()
{
    if (_controller)
        detached(_controller->count());
}

void BulkRefreshModel::resetHistory()
{
    if (_controller)
        detached(_controller->resetHistory());
}

void BulkRefreshModel::resumeIfInterrupted()
{
    if (!_controller)
        return;
    // The wrapper drops the result to fit detached(), while exceptions still pass through to its
    // log. Unlike start(), a resumed run is therefore not announced through reported().
    detached([](QCoro::Task<std::optional<BulkRefreshResult>> resuming) -> QCoro::Task<void> {
        co_await std::move(resuming);
    }(_controller->resumeIfInterrupted()));
}

} // namespace quorvale
