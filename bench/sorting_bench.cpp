// Sorting a collection with the engine and planning it into compartments, each beside a plain
// baseline in the same process: std::sort by a precomputed key, and a sequential fill of that order.
#include "domain/sorting/shelving_planner.h"
#include "domain/sorting/sorting_engine.h"
#include "support/bench_main.h"
#include "support/sorting_collection.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace quorvale;
using bench::SortingCollection;
using bench::sortingCollectionOf;
using bench::kCopiesPerCompartment;

namespace {

// Baseline ordering: a plain key per copy computed beforehand, no groups, no folding.
std::vector<qsizetype> plainKeyOrder(const QStringList &keys)
{
    std::vector<qsizetype> order(std::size_t(keys.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

QStringList plainKeys(const QList<SortableCopy> &copies)
{
    QStringList keys;
    for (const SortableCopy &copy : copies)
        keys.append(copy.artistDisplay + QChar(1) + copy.title + QChar(1) + copy.copyId);
    return keys;
}

void BM_BaselinePlainKeySort(benchmark::State &state)
{
    const SortingCollection &collection = sortingCollectionOf(int(state.range(0)));
    const QStringList keys = plainKeys(collection.copies);
    for (auto _ : state) {
        QList<SortableCopy> sorted;
        sorted.reserve(collection.copies.size());
        for (const qsizetype index : plainKeyOrder(keys))
            sorted.append(collection.copies.at(index));
        benchmark::DoNotOptimize(sorted);
    }
}

// A fresh engine each time: analysis, placements and the sort, as after every change of a snapshot.
void BM_EngineSort(benchmark::State &state)
{
    const SortingCollection &collection = sortingCollectionOf(int(state.range(0)));
    for (auto _ : state) {
        const SortingEngine engine(collection.config, collection.copies);
        benchmark::DoNotOptimize(engine.sorted(collection.copies));
    }
}

// Baseline planning: the plain order cut into compartments by count.
void BM_BaselineSequentialFill(benchmark::State &state)
{
    const SortingCollection &collection = sortingCollectionOf(int(state.range(0)));
    const QStringList keys = plainKeys(collection.copies);
    for (auto _ : state) {
        QList<std::pair<QString, int>> locations(collection.copies.size());
        int filled = 0;
        for (const qsizetype index : plainKeyOrder(keys)) {
            const int slot = std::min(filled / kCopiesPerCompartment, int(collection.compartments.size()) - 1);
            locations[index] = {collection.compartments.at(slot).id, filled % kCopiesPerCompartment + 1};
            ++filled;
        }
        benchmark::DoNotOptimize(locations);
    }
}

ShelvingPlan planOf(const SortingCollection &collection, const QList<SortableCopy> &copies, ShelvingMode mode,
                    const QHash<QString, OverflowChoice> &choices = {})
{
    const SortingEngine engine(collection.config, copies);
    const ShelvingPlanner planner(engine, collection.rules, collection.compartments);
    return planner.plan(copies, choices, {SortMedium::lp, SortMedium::ep, SortMedium::cd}, mode, true);
}

void BM_PlanFull(benchmark::State &state)
{
    const SortingCollection &collection = sortingCollectionOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(planOf(collection, collection.copies, ShelvingMode::full));
    state.counters["compartments"] = double(collection.compartments.size());
}

// The shelves as a full plan left them, with every tenth copy taken out again.
void BM_PlanUnplacedOnly(benchmark::State &state)
{
    const SortingCollection &collection = sortingCollectionOf(int(state.range(0)));
    QHash<QString, OverflowChoice> overfill;
    for (const QString &key : collection.rules.keys())
        overfill.insert(key, OverflowChoice::overfill);
    const ShelvingPlan shelved = planOf(collection, collection.copies, ShelvingMode::full, overfill);
    QList<SortableCopy> copies;
    for (qsizetype i = 0; i < shelved.moves.size(); ++i) {
        SortableCopy copy = shelved.moves[i].copy;
        if (i % 10 != 0) {
            copy.compartmentId = shelved.moves[i].toCompartment;
            copy.position = shelved.moves[i].toPosition;
        }
        copies.append(copy);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(planOf(collection, copies, ShelvingMode::unplacedOnly));
}

void sizes(benchmark::internal::Benchmark *b)
{
    quorvale::bench::sizes(b, {5000, 50000});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BaselinePlainKeySort)->Apply(sizes);
BENCHMARK(BM_EngineSort)->Apply(sizes);
BENCHMARK(BM_BaselineSequentialFill)->Apply(sizes);
BENCHMARK(BM_PlanFull)->Apply(sizes);
BENCHMARK(BM_PlanUnplacedOnly)->Apply(sizes);

QUORVALE_BENCHMARK_MAIN();
