// Start to the shell's first frame: the real window (start-up, database, settings, the shell with
// its sidebar and branches) on an empty collection and on a 50,000-copy collection with and without
// the history the change recorder leaves (several million field clocks), beside a bare window with
// one label as the baseline; and restoring the clock from the kept stamp beside reading every field
// clock for it.
// Targets: the empty collection under 1 s; the collection with its history within 1.1x of the same
// collection without it.
#include "app/app_entry.h"
#include "data/db/app_database.h"
#include "data/sync/stamp_high_water.h"
#include "support/app_home.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <map>
#include <memory>
#include <optional>

using namespace quorvale;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kDevice = QStringLiteral("bench0device0000");

void prepare()
{
    bench::prepareApplicationProcess();
}

using bench::databaseIn;
using bench::useHome;

// Loads the root and gives the milliseconds until a frame had been rendered whose scene held the
// object named `shown` (any first frame when none is named); nothing when that did not happen in
// time. Taking the window down afterwards is not counted.
template<typename Load>
std::optional<double> toFirstFrame(Load load, const char *shown)
{
    QElapsedTimer timer;
    timer.start();
    QQmlApplicationEngine engine;
    AppEntry::prepareEngine(engine);
    load(engine);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return std::nullopt;
    // Looked up while the scene is synchronised for a frame, so the frame that follows shows it.
    std::atomic<bool> inScene{shown == nullptr};
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [&] {
        if (shown && window->findChild<QObject *>(QString::fromLatin1(shown)))
            inScene = true;
    }, Qt::DirectConnection);
    QEventLoop loop;
    std::optional<double> elapsed;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (inScene) {
            elapsed = double(timer.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    window->resize(1280, 800); // the host restores the saved frame; a window needs a size to show
    window->show();
    loop.exec();
    return elapsed;
}

std::optional<double> applicationToShell()
{
    return toFirstFrame([](QQmlApplicationEngine &engine) { engine.load(AppEntry::rootComponent()); }, "shell-content");
}

// Reports one iteration's time, or ends the benchmark when nothing showed.
bool report(benchmark::State &state, std::optional<double> milliseconds)
{
    if (!milliseconds) {
        state.SkipWithError("nothing showed in time");
        return false;
    }
    state.SetIterationTime(*milliseconds / 1000);
    return true;
}

// A home holding a synthetic collection of `copies` copies, with or without its recorded history,
// built on first use and kept for the rest of the program.
struct PreparedHome {
    QTemporaryDir dir;
    qint64 fieldClocks = 0;
};

const PreparedHome &preparedHome(int copies, bool history)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<PreparedHome>> homes;
    std::unique_ptr<PreparedHome> &home = homes[{copies, history}];
    if (home)
        return *home;
    home = std::make_unique<PreparedHome>();
    const QString path = databaseIn(home->dir.path());
    // Both variants hold the same rows: the one with history is a copy of the one without.
    if (history) {
        QFile::copy(databaseIn(preparedHome(copies, false).dir.path()), path);
        std::shared_ptr<AppDatabase> db = AppDatabase::open(path);
        home->fieldClocks = QCoro::waitFor(db->run([](DatabaseConnection &c) { return bench::addRecordedHistory(c, kDevice); }));
    } else {
        std::shared_ptr<AppDatabase> db = AppDatabase::open(path);
        QCoro::waitFor(db->run([copies](DatabaseConnection &c) { bench::fillSyntheticCollection(c, copies); }));
        // Checkpointed into the file, so the copy above holds every row.
        QCoro::waitFor(db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    return *home;
}

void BM_BareWindowFirstFrame(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        const auto shown = toFirstFrame(
            [](QQmlApplicationEngine &engine) {
                engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                                "ApplicationWindow { width: 800; height: 600; Label { text: \"Quorvale\" } }");
            },
            nullptr);
        if (!report(state, shown))
            break;
    }
}

void BM_EmptyCollectionToShellFirstFrame(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        QTemporaryDir fresh; // a new, empty collection every time
        useHome(fresh.path());
        if (!report(state, applicationToShell()))
            break;
    }
}

std::optional<double> startOn(const PreparedHome &home)
{
    useHome(home.dir.path());
    return applicationToShell();
}

// The collection with its history (the time reported) and, alternating with it in every iteration
// so that both meet the same machine, the same collection without history (its mean in the counter
// "without_ms"; "ratio" = with / without).
void BM_CollectionWithHistoryToShellFirstFrame(benchmark::State &state)
{
    prepare();
    const int copies = int(state.range(0));
    const PreparedHome &with = preparedHome(copies, true);
    const PreparedHome &without = preparedHome(copies, false);
    double withMs = 0;
    double withoutMs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        // Which one starts first alternates, so neither always meets the warmer cache.
        const bool withFirst = runs % 2 == 0;
        const std::optional<double> before = withFirst ? std::optional<double>(0.0) : startOn(without);
        const std::optional<double> elapsed = startOn(with);
        const std::optional<double> after = withFirst ? startOn(without) : std::optional<double>(0.0);
        if (!before || !after || !report(state, elapsed))
            break;
        withMs += *elapsed;
        withoutMs += *before + *after;
        ++runs;
    }
    if (runs > 0) {
        state.counters["without_ms"] = withoutMs / double(runs);
        state.counters["ratio"] = withMs / withoutMs;
    }
    state.counters["field_clocks"] = double(with.fieldClocks);
}

// Restoring the clock on the collection with its history. Argument "read": 0 the stamp kept beside
// the field clocks (every start), 1 working it out from all field clocks (once, for a file written
// before the stamp was kept), 2 the plain largest text of all field clocks that every start read
// before, as the baseline.
void BM_ClockRestore(benchmark::State &state)
{
    const int read = int(state.range(1));
    const PreparedHome &home = preparedHome(int(state.range(0)), true);
    std::shared_ptr<AppDatabase> db = AppDatabase::open(databaseIn(home.dir.path()));
    for (auto _ : state) {
        const bool found = QCoro::waitFor(db->run([read](DatabaseConnection &c) {
            switch (read) {
            case 0:
                return StampHighWater::load(c).has_value();
            case 1:
                return StampHighWater::scanFieldClocks(c).has_value();
            default:
                return !c.selectValue(QStringLiteral("SELECT MAX(hlc) FROM field_clocks")).isNull();
            }
        }));
        if (!found) {
            state.SkipWithError("no stamp");
            break;
        }
    }
    state.counters["field_clocks"] = double(home.fieldClocks);
}

} // namespace

BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::smokeRun() ? 1 : 10);
BENCHMARK(BM_EmptyCollectionToShellFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::smokeRun() ? 1 : 10);
BENCHMARK(BM_CollectionWithHistoryToShellFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Arg(bench::smokeRun() ? 200 : 50000)
    ->Iterations(bench::smokeRun() ? 1 : 30);

BENCHMARK(BM_ClockRestore)
    ->ArgNames({"copies", "read"})
    ->ArgsProduct({{bench::smokeRun() ? 200 : 50000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::smokeRun() ? 1 : 5);

QUORVALE_BENCHMARK_MAIN()
