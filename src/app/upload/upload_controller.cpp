/*
 * Runs uploads one at a time and publishes a single state that follows them. start() does the
 * work; a return to the foreground and a table change reach it through autoUpload(). build() hooks
 * up the table watch and the lifecycle signal on its first call, and later calls refresh the
 * state. The last summary, error and run time are kept beside the state, and new states are
 * composed from them. Coroutines hold a guarded pointer and test it after waiting, before they
 * touch members.
 */
#include "app/upload/upload_controller.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/db/app_database.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/metadata_exception.h"
#include "services/upload/upload_service.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

namespace quorvale {
namespace {

const QSet<QString> watchedTables{QStringLiteral("copies"), QStringLiteral("editions"),
                                  QStringLiteral("wishlist_items")};

std::shared_ptr<void> timerCall(Milliseconds delay, std::function<void()> action)
{
    // The timer has no parent: the returned handle owns it, and letting go of the handle cancels
    // the call.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, std::move(action));
    timer->start(delay);
    // Dropped from inside its own call at times: deleted later, stopped at once.
    return std::shared_ptr<void>(timer, [](void *pointer) {
        auto *owned = static_cast<QTimer *>(pointer);
        owned->stop();
        owned->deleteLater();
    });
}

} // namespace

UploadController::UploadController(ServiceSource service, std::shared_ptr<AppDatabase> database, ClockFunction clock,
                                   Scheduler scheduler, QObject *parent)
    : QObject(parent),
      _service(std::move(service)),
      _database(std::move(database)),
      _clock(clock ? std::move(clock) : ClockFunction([] { return std::chrono::steady_clock::now(); })),
      _scheduler(scheduler ? std::move(scheduler) : Scheduler(timerCall))
{
}

UploadController::~UploadController()
{
    // Cut here, while the members still exist; the QObject base destructor would do it only after
    // they are gone.
    disconnect(_changes);
    disconnect(_lifecycle);
}

bool UploadController::serviceAvailable() const
{
    const auto service = _service();
    return service && service->available();
}

void UploadController::publish(UploadState state)
{
    // Equal states are dropped, so listeners hear only of real changes and build() may be called
    // repeatedly.
    if (state == _state)
        return;
    _state = std::move(state);
    emit stateChanged();
}

void UploadController::build()
{
    if (!_hooked) {
        _hooked = true;
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            // If the application is active already, the next activation counts as a return; if
            // not, the first one is the launch itself and starts nothing.
            _activeBefore = QGuiApplication::applicationState() == Qt::ApplicationActive;
            _lifecycle = connect(app, &QGuiApplication::applicationStateChanged, this,
                                 &UploadController::didChangeAppLifecycleState);
        }
        if (_database)
            _changes = _database->watch(watchedTables, this, [this] { scheduleAfterChange(); });
    }
    // Not awaited: the state below does not depend on the read, and loadSummary() publishes again
    // if it finds a summary.
    if (!_lastSummary)
        loadSummary();
    // A recomputation during a run keeps the run's state; only what a run could do changes.
    UploadState next = _state;
    next.available = serviceAvailable();
    if (!_state.running)
        next = UploadState{next.available, false, std::nullopt, _lastSummary, _lastError};
    publish(std::move(next));
}

QCoro::Task<void> UploadController::loadSummary()
{
    QPointer<UploadController> self(this);
    std::optional<QString> stored;
    try {
        auto reading = _database->getSetting(summaryKey);
        stored = co_await std::move(reading);
    } catch (const std::exception &e) {
        logCaught(lcDatabase, QStringLiteral("Reading the last upload summary"), e);
    }
    // A run that began or finished during the read has newer figures, so the stored text is then
    // ignored.
    if (!stored || !self || self->_state.running || self->_lastSummary)
        co_return;
    self->_lastSummary = stored;
    self->publish({self->_state.available, false, std::nullopt, self->_lastSummary, self->_lastError});
}

QCoro::Task<std::optional<UploadReport>> UploadController::start()
{
    // QCoro tasks begin at the call, and nothing is awaited between this test and the publish
    // below, so a second call already sees the run and gives nothing.
    if (_state.running)
        co_return std::nullopt;
    // The coroutine holds this service for the whole run, even if the source hands out another one
    // meanwhile.
    const std::shared_ptr<const UploadService> service = _service();
    if (!service || !service->available())
        co_return std::nullopt;
    // A cancel() from before this run must not stop it.
    _cancelRequested = false;
    publish({true, true, UploadProgress{currentL10n().uploadServiceComparing(), 0, 0}, _lastSummary, std::nullopt});

    QPointer<UploadController> self(this);
    // Both callbacks may outlive the controller: the run is then told to stop and its progress is
    // dropped.
    const auto cancelled = [self] { return !self || self->_cancelRequested; };
    const auto progress = [self](const UploadProgress &event) {
        if (self)
            self->publish({true, true, event, self->_lastSummary, std::nullopt});
    };
    std::optional<UploadReport> report;
    std::optional<QString> error;
    try {
        auto running = service->run(cancelled, progress);
        report = co_await std::move(running);
    } catch (const MetadataException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = currentL10n().uploadServiceFailed(QString::fromUtf8(e.what()));
    } catch (...) {
        // Not an exception of a run: the state must not stay running, but the fault is not ours to hide.
        if (self)
            self->publish({self->serviceAvailable(), false, std::nullopt, self->_lastSummary, self->_lastError});
        throw;
    }
    if (!self)
        co_return report;
    // Set after a caught failure too, so both spacings count from the end of the last run, whether
    // it succeeded or not.
    _lastRun = _clock();
    // Empty after a success, which clears the error of an earlier run.
    _lastError = error;
    if (report) {
        _lastSummary = report->summary();
        try {
            auto storing = _database->setSetting(summaryKey, _lastSummary);
            co_await std::move(storing);
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("Storing the upload summary"), e);
        }
        if (!self)
            co_return report;
    }
    // The state stays running until here, so no other run can start while the summary is being
    // stored.
    publish({serviceAvailable(), false, std::nullopt, _lastSummary, _lastError});
    co_return report;
}

QCoro::Task<std::optional<UploadReport>> UploadController::autoUpload(bool force)
{
    // This is a plain function, not a coroutine, so a refusal hands back a small task that
    // finishes at once with no report.
    if (_state.running || !serviceAvailable())
        return []() -> QCoro::Task<std::optional<UploadReport>> { co_return std::nullopt; }();
    // With the last run 400 s ago an unforced call is refused, as 400 is under 600.
    if (!force && _lastRun && _clock() - *_lastRun < autoSpacing)
        return []() -> QCoro::Task<std::optional<UploadReport>> { co_return std::nullopt; }();
    return start();
}

void UploadController::cancel()
{
    // Only sets a flag, which the run reads through the callback made in start().
    _cancelRequested = true;
}

void UploadController::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    const bool returning = _activeBefore;
    _activeBefore = true;
    if (!returning)
        return;
    // The task is passed as a parameter so that it lives in the lambda's coroutine frame until the
    // run ends; nobody waits for it here.
    [](QCoro::Task<std::optional<UploadReport>> run) -> QCoro::Task<void> {
        co_await std::move(run);
    }(autoUpload());
}

void UploadController::scheduleAfterChange()
{
    if (_state.running)
        return;
    // Dropping the old handle cancels its call, so a burst of changes leads to one upload, timed
    // from the last of them.
    _timer.reset();
    // A change 50 s after the last run waits the remaining 70 s. After 100 s only 20 s remain, so
    // the 30 s of changeDelay apply, as they do before any run.
    Milliseconds delay = _lastRun ? runSpacing - std::chrono::duration_cast<Milliseconds>(_clock() - *_lastRun)
                                  : Milliseconds(0);
    if (delay <= changeDelay)
        delay = changeDelay;
    _pendingDelay = delay;
    QPointer<UploadController> self(this);
    _timer = _scheduler(delay, [self] {
        if (!self)
            return;
        self->_pendingDelay.reset();
        // Forced, because the delay has already kept the 120 s spacing and the 600 s test could
        // still refuse the run.
        [](QCoro::Task<std::optional<UploadReport>> run) -> QCoro::Task<void> {
            co_await std::move(run);
        }(self->autoUpload(true));
    });
}

} // namespace quorvale
