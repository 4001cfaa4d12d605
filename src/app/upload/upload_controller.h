#pragma once

#include "services/metadata/rate_limiter.h"
#include "services/upload/upload_report.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class UploadService;

// What the settings show of the upload.
struct UploadState {
    bool available = false; // a run would have something to do
    bool running = false;
    std::optional<UploadProgress> progress{}; // the latest event of the run going on
    std::optional<QString> lastSummary{};
    std::optional<QString> lastError{};

    bool operator==(const UploadState &) const = default;
};

// Decides when the upload runs and publishes its state: on request, a few seconds after start,
// when the application becomes active again (at most once in 600 s), and 30 s after changes of
// copies, editions or wishes, late enough that 120 s lie between two runs. One run at a time; the
// last summary survives restarts in the local setting "upload.lastSummary".
//
// The service is asked for at every use, so a run takes the accounts as they are set up then.
// A run that outlives its controller records nothing.
class UploadController : public QObject {
    Q_OBJECT

public:
    using ServiceSource = std::function<std::shared_ptr<const UploadService>()>;
    // Calls `action` once after `delay`; dropping the handle cancels the call.
    using Scheduler = std::function<std::shared_ptr<void>(Milliseconds delay, std::function<void()> action)>;

    static constexpr Milliseconds autoSpacing{600000};
    static constexpr Milliseconds runSpacing{120000};
    static constexpr Milliseconds changeDelay{30000};
    static inline const QString summaryKey = QStringLiteral("upload.lastSummary");

    // The clock is the steady clock and the scheduler a timer unless others are given.
    UploadController(ServiceSource service, std::shared_ptr<AppDatabase> database, ClockFunction clock = {},
                     Scheduler scheduler = {}, QObject *parent = nullptr);
    ~UploadController() override;

    const UploadState &state() const { return _state; }

    // Computes the state anew; the first call starts watching the tables and the application's
    // activity. Called again whenever the service changes.
    void build();
    // One run now; none while one runs or when nothing is available.
    QCoro::Task<std::optional<UploadReport>> start();
    // The automatic trigger: like start, but without `force` nothing within 600 s of the last run.
    QCoro::Task<std::optional<UploadReport>> autoUpload(bool force = false);
    // The run going on stops at its next check.
    void cancel();
    // Becoming active again starts an automatic upload. The first activation after launch is no
    // return: the start-up's own trigger covers it.
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    // The delay of the pending after-change run, if one is pending.
    std::optional<Milliseconds> pendingDelay() const { return _pendingDelay; }

signals:
    void stateChanged();

private:
    void publish(UploadState state);
    void scheduleAfterChange();
    QCoro::Task<void> loadSummary();
    bool serviceAvailable() const;

    ServiceSource _service;
    std::shared_ptr<AppDatabase> _database;
    ClockFunction _clock;
    Scheduler _scheduler;
    UploadState _state;
    bool _cancelRequested = false;
    bool _hooked = false;
    bool _activeBefore = false;
    std::shared_ptr<void> _timer;
    std::optional<Milliseconds> _pendingDelay;
    QMetaObject::Connection _changes;
    QMetaObject::Connection _lifecycle;
    std::optional<QString> _lastSummary;
    std::optional<SteadyTime> _lastRun;
    std::optional<QString> _lastError;
};

} // namespace quorvale
