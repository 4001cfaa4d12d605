// Renumbering every compartment of the synthetic collection (reading all copies, building the
// engine, sorting each compartment, writing only what changes) beside its floor in the same
// process: the same read and one engine sort of all copies, with no write pass. Also the snapshot
// read that the plan screen starts from, beside a typed read of the copies table alone.
#include "data/db/app_database.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/sorting_reads.h"
#include "data/sync/sync_writer.h"
#include "domain/sorting/sorting_engine.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>

#include <map>

using namespace quorvale;

namespace {

struct Collection {
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<SyncWriter> writer;
    std::shared_ptr<CompartmentPositions> positions;
};

Collection &collection(int copies)
{
    static std::map<int, std::unique_ptr<Collection>> built;
    std::unique_ptr<Collection> &entry = built[copies];
    if (!entry) {
        entry = std::make_unique<Collection>();
        entry->db = bench::syntheticDatabase(copies).db;
        entry->writer = std::make_unique<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), entry->db,
                                                     QStringLiteral("bench"));
        QCoro::waitFor(entry->writer->loadSeen());
        entry->positions = CompartmentPositions::of(*entry->writer);
        // Once in order, so the measured runs find nothing to write, as after any ordinary change.
        QCoro::waitFor(entry->positions->recalculate());
    }
    return *entry;
}

void BM_RecalculateAllCompartments(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(c.positions->recalculate()));
}
BENCHMARK(BM_RecalculateAllCompartments)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

void BM_Baseline_ReadAndSortAllCopies(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state) {
        auto work = [](DatabaseConnection &connection) {
            const QList<SortableCopy> copies = SortingReads::sortableCopies(connection);
            const SortingEngine engine(SortingReads::config(connection), copies);
            return engine.sortedOrder(copies).size();
        };
        benchmark::DoNotOptimize(QCoro::waitFor(c.db->run(std::move(work))));
    }
}
BENCHMARK(BM_Baseline_ReadAndSortAllCopies)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

void BM_SortingSnapshot(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state) {
        auto work = [](DatabaseConnection &connection) { return SortingReads::snapshot(connection).copies.size(); };
        benchmark::DoNotOptimize(QCoro::waitFor(c.db->run(std::move(work))));
    }
}
BENCHMARK(BM_SortingSnapshot)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

void BM_Baseline_TypedCopiesRead(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state) {
        auto work = [](DatabaseConnection &connection) {
            return connection.selectRows<CopiesTable>(QStringLiteral("WHERE deleted = 0")).size();
        };
        benchmark::DoNotOptimize(QCoro::waitFor(c.db->run(std::move(work))));
    }
}
BENCHMARK(BM_Baseline_TypedCopiesRead)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

} // namespace

QUORVALE_BENCHMARK_MAIN()
