#pragma once

#include "quor_background/lib/background_runner.h"
#include "services/catalog/bulk_refresh_result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class BulkRefreshService;

// What the tile and the banner show of the bulk refresh.
struct BulkRefreshState {
    bool running = false;
    std::optional<int> pending{}; // editions a start would handle; none until counted
    int estimateSeconds = 0;
    BulkRefreshProgress progress{};
    std::optional<BulkRefreshResult> lastResult{};
    std::optional<BackgroundMode> backgroundMode{};

    bool operator==(const BulkRefreshState &) const = default;
};

// Runs the bulk refresh as a background activity, one run at a time, and keeps its state. A run
// that stopped for a passing reason (paused in the background, offline, rate-limited), or that
// the application was quit during, is resumed the next time the application becomes active,
// guided by the local setting "bulk.resume".
//
// The service and the runner are asked for at every use, so a run takes the catalogues as they
// are set up then. A run outlives a controller that goes away meanwhile: it stops before its next
// edition and writes nothing more.
class BulkRefreshController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes its one controller")

public:
    using ServiceSource = std::function<std::shared_ptr<BulkRefreshService>()>;
    using RunnerSource = std::function<std::shared_ptr<BackgroundRunner>()>;

    BulkRefreshController(ServiceSource service, RunnerSource runner, std::shared_ptr<AppDatabase> db,
                          QObject *parent = nullptr);
    ~BulkRefreshController() override;

    const BulkRefreshState &state() const { return _state; }

    // Runs a bulk refresh to its end; none when one is running or nothing is to be done.
    QCoro::Task<std::optional<BulkRefreshResult>> start();
    // The running run stops before its next edition.
    void cancel();
    // Counts the editions a start would handle and estimates their time (not while running).
    QCoro::Task<void> count();
    // Forgets every attempt, then counts again (not while running).
    QCoro::Task<void> resetHistory();
    // Starts again when the last run was left unfinished and editions remain.
    QCoro::Task<std::optional<BulkRefreshResult>> resumeIfInterrupted();
    // Becoming active again resumes an unfinished run. The first activation after launch is no
    // return: the start-up resumes then, a few seconds after the first frame.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

    static inline const QString resumeKey = QStringLiteral("bulk.resume");

signals:
    void stateChanged();

private:
    struct Flags {
        bool cancelRequested = false;
        bool expired = false;
    };

    void setState(BulkRefreshState state);
    // Busy from the moment a start begins, before the state shows it as running.
    bool busy() const { return _starting || _state.running; }

    ServiceSource _service;
    RunnerSource _runner;
    std::shared_ptr<AppDatabase> _db;
    BulkRefreshState _state;
    std::shared_ptr<Flags> _flags = std::make_shared<Flags>();
    bool _starting = false;
    bool _activeBefore = false; // the application was active since this controller exists
};

// "under 2 minutes", "about 5 minutes", "about 1 h 30 min", … in the current language.
QString formatEstimate(int seconds);
// How a run behaves in the background under that mode, in the current language.
QString backgroundHint(std::optional<BackgroundMode> mode);

} // namespace quorvale
