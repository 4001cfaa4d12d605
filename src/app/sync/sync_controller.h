#pragma once

#include "app/settings/app_settings_state.h"
#include "app/sync/sync_status.h"
#include "app/sync/sync_timers.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

class AppDatabase;
class SyncTransport;
class SyncWriter;

// One run's worth of sync work against the configured storage; what the controller needs of the
// engine.
class SyncJob {
public:
    using StepCallback = std::function<void(const QString &step)>;

    virtual ~SyncJob() = default;
    virtual QCoro::Task<SyncReport> sync(StepCallback step) = 0;
    virtual QCoro::Task<qint64> pendingChanges() = 0;
};

// Decides when sync runs happen and publishes their state. Automatic runs (with automatic sync on)
// come at every build, 20 s after the last local change, every 600 s and when the application
// becomes active again; a failed run is retried after 30 s, doubling up to 1,800 s, also with
// automatic sync off. Runs go one at a time; a trigger during a run is dropped.
class SyncController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application holds the one controller")

public:
    // The job for the given settings; none when they name no usable storage.
    using JobFactory = std::function<std::shared_ptr<SyncJob>(const AppSettingsState &)>;

    struct Dependencies {
        JobFactory job;
        std::shared_ptr<AppDatabase> database;
        std::shared_ptr<SyncWriter> writer;
        std::shared_ptr<SyncTimers> timers;
        // Runs after a run that received changes or images (their covers need image features).
        std::function<void()> received;
    };

    static constexpr std::chrono::seconds debounce{20};
    static constexpr std::chrono::seconds period{600};
    static constexpr std::chrono::seconds firstRetry{30};
    static constexpr std::chrono::seconds longestRetry{1800};

    explicit SyncController(Dependencies dependencies, QObject *parent = nullptr);
    ~SyncController() override;

    const SyncStatus &status() const { return _status; }
    const AppSettingsState &settings() const { return _settings; }

    // Starts the automatic triggers anew for these settings (at creation and after every change of
    // the settings). Failures and a run going on carry over.
    void build(AppSettingsState settings);

    // Runs now unless a run is going or nothing is configured; automatic runs also wait for a
    // scheduled retry. Gives the report of a successful run.
    QCoro::Task<std::optional<SyncReport>> syncNow(bool automatic = false);
    QCoro::Task<void> refreshPending();
    // Takes the other device's value (as an ordinary local change) or keeps the applied one, and
    // marks the conflict resolved. Failures reach the caller.
    QCoro::Task<void> resolveConflict(qint64 id, bool useOther);
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    // The wait before the retry after `failures` earlier consecutive failures.
    static std::chrono::seconds retryDelay(int failures);
    // The message a failed run shows.
    static QString describe(std::exception_ptr error);

signals:
    void statusChanged();

private:
    void dispose();
    void schedule();
    void setStatus(SyncStatus status);
    void startAutomatic();

    Dependencies _deps;
    AppSettingsState _settings;
    SyncStatus _status;
    std::unique_ptr<SyncTimers::Timer> _debounce;
    std::unique_ptr<SyncTimers::Timer> _periodic;
    std::unique_ptr<SyncTimers::Timer> _retry;
    QMetaObject::Connection _changes;
    QMetaObject::Connection _lifecycle;
    int _failures = 0;
    bool _busy = false;
    // Counts builds: a run belongs to the build that started it and publishes only while it is
    // the current one, since a run for an earlier storage says nothing about the new one.
    quint64 _generation = 0;
    // The build's own run was dropped because an earlier build's run was going.
    bool _runAfterBusy = false;
};

// The transport the settings describe; none when they name no storage.
std::shared_ptr<SyncTransport> createTransport(const AppSettingsState &settings,
                                               std::shared_ptr<QNetworkAccessManager> client);

// The JSON value of the text, or the text itself when it is not JSON.
QVariant jsonDecodeSafe(const QString &text);

} // namespace quorvale
