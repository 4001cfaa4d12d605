/*
 * Drives a bulk refresh from listing its candidates to publishing its result, with progress passed
 * both to the state and to the background activity. A mark in the settings is written before the
 * work and removed or kept according to how the run stopped; when the application becomes active
 * again, a mark still standing starts a new run over what is left. The coroutines can outlive the
 * controller, so they hold a QPointer and test it after waiting before they touch a member.
 */
#include "app/bulk_refresh/bulk_refresh_controller.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "l10n/l10n_lookup.h"
#include "services/catalog/bulk_refresh_service.h"

#include <QGuiApplication>
#include <QPointer>

#include <cmath>
#include <utility>

namespace quorvale {
namespace {

// Compared for equality when resuming, so a missing or different value counts as no mark.
const QString resumeValue = QStringLiteral("1");

// Started and left to run; failures are only logged, since nobody waits for them.
QCoro::Task<void> reportProgress(std::shared_ptr<BackgroundRunner> runner, int done, int total, QString subtitle)
{
    try {
        auto updating = runner->update(done, total, std::move(subtitle));
        co_await std::move(updating);
    } catch (const std::exception &e) {
        logCaught(lcChannel, QStringLiteral("Showing the progress in the background activity"), e);
    }
}

// Waits for the task, drops its value and turns a std::exception into a log entry, so the caller
// carries on. Both parameters are taken by value because the lifecycle handler does not wait for
// the returned task, and references could dangle once it returns.
template<typename T>
QCoro::Task<void> logged(QCoro::Task<T> task, QString doing)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        logCaught(lcCatalogue, doing, e);
    }
}

// Halves go away from zero: 2.5 becomes 3.
int roundedHalfAway(double value)
{
    return int(std::lround(value));
}

} // namespace

BulkRefreshController::BulkRefreshController(ServiceSource service, RunnerSource runner, std::shared_ptr<AppDatabase> db,
                                             QObject *parent)
    : QObject(parent), _service(std::move(service)), _runner(std::move(runner)), _db(std::move(db))
{
    // Without a GUI application there is no activation to follow, and nothing resumes through this
    // path.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // If the application is already active, the next activation is a return to it. Otherwise
        // the first activation is only recorded, and resuming begins with the one after.
        _activeBefore = QGuiApplication::applicationState() == Qt::ApplicationActive;
        connect(app, &QGuiApplication::applicationStateChanged, this, &BulkRefreshController::didChangeAppLifecycleState);
    }
}

// The flags are shared with the run's coroutine, which can therefore still read them after this
// object is gone.
BulkRefreshController::~BulkRefreshController()
{
    // A run still going stops before its next edition.
    _flags->cancelRequested = true;
}

void BulkRefreshController::setState(BulkRefreshState state)
{
    if (state == _state)
        return;
    // Stored before the signal, so a slot that reads the state sees the new one. An equal state
    // emits nothing.
    _state = std::move(state);
    emit stateChanged();
}

// Only raises a flag that the running service asks about. start() clears it, so cancelling while
// idle does not affect the next run, but cancelling while the candidates are being read does
// count.
void BulkRefreshController::cancel()
{
    _flags->cancelRequested = true;
}

void BulkRefreshController::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    if (std::exchange(_activeBefore, true))
        logged(resumeIfInterrupted(), QStringLiteral("Resuming the bulk refresh"));
}

QCoro::Task<std::optional<BulkRefreshResult>> BulkRefreshController::start()
{
    if (busy())
        co_return std::nullopt;
    QPointer<BulkRefreshController> self(this);
    _starting = true;
    *_flags = {};
    // Copies taken before the first wait keep the flags, services and database alive for the run
    // even if the controller goes away.
    const std::shared_ptr<Flags> flags = _flags;
    const std::shared_ptr<BulkRefreshService> service = _service();
    const std::shared_ptr<BackgroundRunner> runner = _runner();
    const std::shared_ptr<AppDatabase> db = _db;

    QList<RefreshCandidate> candidates;
    try {
        auto reading = service->candidates();
        candidates = co_await std::move(reading);
    } catch (...) {
        // Must be cleared on failure too, before the exception goes on to the caller.
        if (self)
            self->_starting = false;
        throw;
    }
    if (!self)
        co_return std::nullopt;
    // With candidates at hand, nothing is awaited between here and the running state being set, so
    // no other coroutine on this thread can slip in between.
    _starting = false;
    if (candidates.isEmpty()) {
        // Nothing is left to refresh, so an old mark must not trigger another attempt.
        auto removing = db->setSetting(resumeKey, std::nullopt);
        co_await std::move(removing);
        if (self) {
            auto counting = logged(count(), QStringLiteral("Counting for the bulk refresh"));
            co_await std::move(counting);
        }
        co_return std::nullopt;
    }

    const int total = int(candidates.size());
    BulkRefreshState running = _state;
    running.running = true;
    running.pending = total;
    running.estimateSeconds = service->estimateSeconds(candidates);
    running.progress = BulkRefreshProgress{total, 0, 0, 0, std::nullopt};
    running.backgroundMode.reset();
    setState(running);
    // Progress reports arrive while the run goes on; the last one is what an unexpected failure
    // leaves standing.
    auto lastProgress = std::make_shared<BulkRefreshProgress>(running.progress);

    BulkRefreshResult result;
    try {
        // Written before any edition is refreshed, so an application that ends midway leaves the
        // mark behind.
        auto marking = db->setSetting(resumeKey, resumeValue);
        co_await std::move(marking);
        // Expiry also cancels, but its own flag lets the end of the run tell it from a cancel by
        // the user.
        runner->setExpirationHandler([flags](const QString &) {
            flags->expired = true;
            flags->cancelRequested = true;
        });
        const AppLocalizations &l10n = currentL10n();
        auto beginning = runner->begin(l10n.refreshServiceTaskTitle(), l10n.refreshServiceProgress(0, total), total);
        const BackgroundMode mode = co_await std::move(beginning);
        if (self) {
            BulkRefreshState granted = self->_state;
            granted.backgroundMode = mode;
            self->setState(granted);
        }
        CancelTest cancelled = [self, flags]() { return !self || flags->cancelRequested; };
        // The last progress is recorded even when the controller is gone, since the result of a
        // failure is built from it.
        ProgressCallback progress = [self, runner, lastProgress](const BulkRefreshProgress &reported) {
            *lastProgress = reported;
            if (self) {
                BulkRefreshState next = self->_state;
                next.progress = reported;
                self->setState(next);
            }
            const QString subtitle = reported.label ? *reported.label
                                                    : currentL10n().refreshServiceProgress(reported.done, reported.total);
            reportProgress(runner, reported.done, reported.total, subtitle);
        };
        auto running = service->run(std::move(cancelled), std::move(candidates), std::move(progress));
        result = co_await std::move(running);
    } catch (const std::exception &e) {
        // A failure keeps the counts reached, say 40 of 100, but drops the label, which belonged
        // to a step in progress.
        BulkRefreshProgress reached = *lastProgress;
        reached.label.reset();
        result = {BulkRefreshStop::cancelled, reached, currentL10n().refreshServiceError(QString::fromUtf8(e.what()))};
    }
    // Only a cancelled run becomes paused; one that finished despite the expiry stays finished.
    // The error text is dropped here.
    if (flags->expired && result.stop == BulkRefreshStop::cancelled)
        result = {BulkRefreshStop::paused, result.progress, std::nullopt};

    runner->setExpirationHandler({});
    auto ending = logged(runner->end(result.stop == BulkRefreshStop::finished), QStringLiteral("Ending the background activity"));
    co_await std::move(ending);
    // A controller that went away is the application ending: the run stays marked for resuming.
    if (!self)
        co_return result;
    auto noting = logged(db->setSetting(resumeKey, resumesAfter(result.stop) ? std::optional<QString>(resumeValue) : std::nullopt),
                         QStringLiteral("Noting whether the bulk refresh resumes"));
    co_await std::move(noting);
    if (!self)
        co_return result;
    // Starts from a fresh state, which drops the background mode and the old pending number until
    // the count below supplies a new one.
    BulkRefreshState after;
    after.progress = result.progress;
    after.lastResult = result;
    setState(after);
    // The run is over whatever the count finds; a failing count leaves the number unknown.
    auto counting = logged(count(), QStringLiteral("Counting for the bulk refresh"));
    co_await std::move(counting);
    co_return result;
}

QCoro::Task<void> BulkRefreshController::count()
{
    if (busy())
        co_return;
    QPointer<BulkRefreshController> self(this);
    const std::shared_ptr<BulkRefreshService> service = _service();
    auto reading = service->candidates();
    const QList<RefreshCandidate> candidates = co_await std::move(reading);
    // A run may have started during the reading, and its state must not be overwritten with these
    // numbers.
    if (!self || busy())
        co_return;
    BulkRefreshState counted = _state;
    counted.pending = int(candidates.size());
    counted.estimateSeconds = service->estimateSeconds(candidates);
    setState(counted);
}

// A failure to clear passes to the caller, and the count is then not renewed.
QCoro::Task<void> BulkRefreshController::resetHistory()
{
    if (busy())
        co_return;
    QPointer<BulkRefreshController> self(this);
    auto clearing = _service()->clearHistory();
    co_await std::move(clearing);
    if (!self)
        co_return;
    auto counting = count();
    co_await std::move(counting);
}

QCoro::Task<std::optional<BulkRefreshResult>> BulkRefreshController::resumeIfInterrupted()
{
    if (busy())
        co_return std::nullopt;
    QPointer<BulkRefreshController> self(this);
    auto reading = _db->getSetting(resumeKey);
    const std::optional<QString> marked = co_await std::move(reading);
    // Checked again because a run may have been started by hand while the setting was read.
    if (!self || marked != resumeValue || busy())
        co_return std::nullopt;
    auto listing = _service()->candidates();
    const QList<RefreshCandidate> left = co_await std::move(listing);
    if (!self)
        co_return std::nullopt;
    // The mark is stale when no candidate is left, so it is removed without starting.
    if (left.isEmpty()) {
        auto removing = _db->setSetting(resumeKey, std::nullopt);
        co_await std::move(removing);
        co_return std::nullopt;
    }
    // Reads the candidates afresh and makes its own busy check, which covers a run begun during
    // the listing above.
    auto starting = start();
    co_return co_await std::move(starting);
}

QString formatEstimate(int seconds)
{
    const AppLocalizations &l10n = currentL10n();
    if (seconds < 90)
        return l10n.refreshServiceEstimateUnderTwoMinutes();
    // Rounded before the next comparison: 90 seconds give 2 minutes, 5,369 give 89 minutes, and
    // 5,370 give 90, shown as 1 hour 30 minutes.
    const int minutes = roundedHalfAway(seconds / 60.0);
    if (minutes < 90)
        return l10n.refreshServiceEstimateMinutes(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    return rest == 0 ? l10n.refreshServiceEstimateHours(hours) : l10n.refreshServiceEstimateHoursMinutes(hours, rest);
}

QString backgroundHint(std::optional<BackgroundMode> mode)
{
    const AppLocalizations &l10n = currentL10n();
    // A mode not yet known gets the same foreground hint as none.
    switch (mode.value_or(BackgroundMode::none)) {
    case BackgroundMode::continued:
        return l10n.refreshServiceBackgroundContinued();
    case BackgroundMode::grace:
        return l10n.refreshServiceBackgroundGrace();
    case BackgroundMode::appNap:
        return l10n.refreshServiceBackgroundAppNap();
    case BackgroundMode::none:
        break;
    }
    return l10n.refreshServiceBackgroundForeground();
}

} // namespace quorvale
