// The shelf screen's writes on the synthetic collection (hand-ordered compartments), each beside its
// floor in the same process:
// - one copy dropped in front of another in a compartment of 1,000 copies, until the contents of
//   both compartments involved are loaded again (target: p95 under 100 ms), beside the same
//   location and position changes written as plain SQL in one transaction;
// - the shelves stream loaded again after a copy moved (target: under 150 ms), beside one read of
//   the shelves with their statistics.
#include "data/db/app_database.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"
#include "support/bench_main.h"
#include "support/shelf_seed.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

using namespace quorvale;

namespace {

constexpr int kTargetCopies = 1000;

struct Shelves {
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<SyncWriter> writer;
    std::unique_ptr<ShelfRepository> repository;
    QString target; // 1,000 copies
    QString source; // where the dropped copies come from
    QStringList targetCopies;
    QStringList sourceCopies;
};

Shelves &shelves(int copies)
{
    static std::map<int, std::unique_ptr<Shelves>> built;
    std::unique_ptr<Shelves> &entry = built[copies];
    if (entry)
        return *entry;
    entry = std::make_unique<Shelves>();
    Shelves &s = *entry;
    s.db = bench::syntheticDatabase(copies).db;
    const int fill = std::min(kTargetCopies, copies / 2);
    auto seed = [fill](DatabaseConnection &c) { return bench::fillBusiestCompartment(c, fill); };
    const bench::BusiestCompartments busiest = QCoro::waitFor(s.db->run(std::move(seed)));
    s.target = busiest.target;
    s.source = busiest.source;
    s.targetCopies = busiest.targetCopies;
    s.sourceCopies = busiest.sourceCopies;
    s.writer = std::make_unique<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), s.db,
                                            QStringLiteral("bench"));
    QCoro::waitFor(s.writer->loadSeen());
    s.repository = std::make_unique<ShelfRepository>(*s.db, *s.writer);
    return s;
}

// Runs the event loop until the condition holds (or ten seconds pass).
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Times one step as the iteration's manual time and keeps it for the percentiles.
void timeStep(benchmark::State &state, std::vector<double> &millis, const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(elapsed / 1000);
    millis.push_back(elapsed);
}

void reportPercentile(benchmark::State &state, std::vector<double> &millis)
{
    if (millis.empty())
        return;
    std::sort(millis.begin(), millis.end());
    state.counters["p95_ms"] = millis.at(std::min(millis.size() - 1, size_t(double(millis.size()) * 0.95)));
    state.counters["median_ms"] = millis.at(millis.size() / 2);
}

// Each iteration drops the next copy of the source in front of the target's middle copy; both
// compartments' contents must have been loaded anew before the next one.
void BM_DropIntoFullCompartment(benchmark::State &state)
{
    Shelves &s = shelves(int(state.range(0)));
    auto into = s.repository->watchCompartmentContents(s.target);
    auto from = s.repository->watchCompartmentContents(s.source);
    spinUntil([&] { return into->value() && from->value(); });
    const QString anchor = s.targetCopies.at(s.targetCopies.size() / 2);
    std::vector<double> millis;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString copy = s.sourceCopies.at(next++ % s.sourceCopies.size());
        const int seenInto = into->emissions();
        const int seenFrom = from->emissions();
        timeStep(state, millis, [&] {
            QCoro::waitFor(s.repository->placeCopy(copy, s.target, anchor));
            spinUntil([&] { return into->emissions() > seenInto && from->emissions() > seenFrom; });
        });
        // Back where it came from, untimed, so every iteration finds the same compartments.
        state.PauseTiming();
        QCoro::waitFor(s.repository->placeCopy(copy, s.source, std::nullopt));
        spinUntil([&] { return into->emissions() > seenInto + 1 && from->emissions() > seenFrom + 1; });
        state.ResumeTiming();
    }
    reportPercentile(state, millis);
}
BENCHMARK(BM_DropIntoFullCompartment)
    ->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same changes as plain SQL: the copy's new location and the target's later copies moved on by one.
void BM_Baseline_DropAsPlainSql(benchmark::State &state)
{
    Shelves &s = shelves(int(state.range(0)));
    const QString anchor = s.targetCopies.at(s.targetCopies.size() / 2);
    std::vector<double> millis;
    qsizetype next = 0;
    for (auto _ : state) {
        const QString copy = s.sourceCopies.at(next++ % s.sourceCopies.size());
        timeStep(state, millis, [&] {
            auto write = [copy, anchor, target = s.target](DatabaseConnection &c) {
                const int at = c.selectValue(QStringLiteral("SELECT position FROM copies WHERE id = ?"), {anchor}).toInt();
                c.execute(QStringLiteral("UPDATE copies SET position = position + 1 WHERE compartment_id = ? AND position >= ?"),
                          {target, at});
                c.execute(QStringLiteral("UPDATE copies SET compartment_id = ?, position = ? WHERE id = ?"), {target, at, copy});
                return at;
            };
            benchmark::DoNotOptimize(QCoro::waitFor(s.db->transaction(std::move(write))));
        });
        state.PauseTiming();
        auto back = [copy, target = s.target, source = s.source](DatabaseConnection &c) {
            const int at = c.selectValue(QStringLiteral("SELECT position FROM copies WHERE id = ?"), {copy}).toInt();
            c.execute(QStringLiteral("UPDATE copies SET compartment_id = ? WHERE id = ?"), {source, copy});
            c.execute(QStringLiteral("UPDATE copies SET position = position - 1 WHERE compartment_id = ? AND position > ?"),
                      {target, at});
            return at;
        };
        QCoro::waitFor(s.db->transaction(std::move(back)));
        state.ResumeTiming();
    }
    reportPercentile(state, millis);
}
BENCHMARK(BM_Baseline_DropAsPlainSql)
    ->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A copy moved to another compartment until the shelves stream has loaded again.
void BM_WatchShelvesAfterMove(benchmark::State &state)
{
    Shelves &s = shelves(int(state.range(0)));
    auto watched = s.repository->watchShelves();
    spinUntil([&] { return watched->value().has_value(); });
    std::vector<double> millis;
    qsizetype next = 0;
    bool there = false;
    for (auto _ : state) {
        const QString copy = s.sourceCopies.at(next % s.sourceCopies.size());
        if (there)
            ++next;
        const int seen = watched->emissions();
        timeStep(state, millis, [&] {
            QCoro::waitFor(s.repository->moveCopies({copy}, there ? s.source : s.target, true));
            spinUntil([&] { return watched->emissions() > seen; });
        });
        there = !there;
    }
    reportPercentile(state, millis);
}
BENCHMARK(BM_WatchShelvesAfterMove)
    ->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadShelves(benchmark::State &state)
{
    Shelves &s = shelves(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(s.repository->getShelves()).size());
}
BENCHMARK(BM_Baseline_ReadShelves)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

} // namespace

QUORVALE_BENCHMARK_MAIN()
