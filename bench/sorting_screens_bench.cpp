// The sorting screens' work per user step, each beside its floor in the same process:
// - a media chip toggled on the plan screen until the new plan's view model is ready, beside the
//   bare planner computing the same plans (target: within 1.2×);
// - the sorting screen's derived values for a new snapshot (engine, counts, artists; target:
//   under 300 ms at 50,000 copies), beside the engine placing every copy alone;
// - one keystroke in the artist search over 10,000 artists (target: under 20 ms), beside a plain
//   scan of the already folded names.
#include "core/normalize.h"
#include "domain/sorting/shelving_planner.h"
#include "features/sorting/artist_genres_model.h"
#include "features/sorting/shelving_plan_model.h"
#include "features/sorting/sorting_overview.h"
#include "support/bench_main.h"
#include "support/sorting_collection.h"

using namespace quorvale;
using namespace quorvale::bench;

namespace {

std::shared_ptr<const SortingSnapshot> snapshotOf(const SortingCollection &collection)
{
    auto snapshot = std::make_shared<SortingSnapshot>();
    snapshot->config = collection.config;
    snapshot->copies = collection.copies;
    snapshot->rules = collection.rules;
    snapshot->compartmentSlots = collection.compartments;
    return snapshot;
}

const SortMediumSet kAll{SortMedium::lp, SortMedium::ep, SortMedium::cd};
const SortMediumSet kWithoutCds{SortMedium::lp, SortMedium::ep};

void BM_PlanScreenChipToggle(benchmark::State &state)
{
    const auto snapshot = snapshotOf(sortingCollectionOf(int(state.range(0))));
    ShelvingPlanModel model;
    model.showSnapshot(snapshot, std::shared_ptr<const SortingEngine>(snapshot->engine()));
    model.inputs()->setFullMode(true);
    for (auto _ : state) {
        model.inputs()->toggleMedium(QStringLiteral("cd"));
        benchmark::DoNotOptimize(model.summary()->fills()->rowCount());
    }
    state.counters["plans"] = model.plansComputed();
}
BENCHMARK(BM_PlanScreenChipToggle)->Apply([](auto *b) { sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

void BM_Baseline_BarePlanner(benchmark::State &state)
{
    const auto snapshot = snapshotOf(sortingCollectionOf(int(state.range(0))));
    const std::unique_ptr<SortingEngine> engine = snapshot->engine();
    const ShelvingPlanner planner(*engine, snapshot->rules, snapshot->compartmentSlots);
    bool withCds = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(planner.plan(snapshot->copies, {}, withCds ? kAll : kWithoutCds, ShelvingMode::full, true));
        withCds = !withCds;
    }
}
BENCHMARK(BM_Baseline_BarePlanner)->Apply([](auto *b) { sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

// A new snapshot brings a new engine: the derived values start from scratch.
void BM_SortingScreenDerivedValues(benchmark::State &state)
{
    const auto snapshot = snapshotOf(sortingCollectionOf(int(state.range(0))));
    for (auto _ : state) {
        const std::unique_ptr<SortingEngine> engine = snapshot->engine();
        benchmark::DoNotOptimize(SortingOverview::of(*snapshot, *engine).counts.size());
    }
}
BENCHMARK(BM_SortingScreenDerivedValues)->Apply([](auto *b) { sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

void BM_Baseline_EnginePlacements(benchmark::State &state)
{
    const auto snapshot = snapshotOf(sortingCollectionOf(int(state.range(0))));
    for (auto _ : state) {
        const std::unique_ptr<SortingEngine> engine = snapshot->engine();
        int placed = 0;
        for (const SortableCopy &copy : snapshot->copies)
            placed += engine->placementOf(copy).groupRank > 0 ? 1 : 0;
        benchmark::DoNotOptimize(placed);
    }
}
BENCHMARK(BM_Baseline_EnginePlacements)->Apply([](auto *b) { sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

// 10,000 artists, eight copies each: the 80,000-copy collection.
std::shared_ptr<const SortingEngine> artistsEngine(int artists)
{
    const SortingCollection &collection = sortingCollectionOf(artists * 8);
    return std::make_shared<const SortingEngine>(collection.config, collection.copies);
}

const QStringList kKeystrokes{QStringLiteral("k"), QStringLiteral("ka"), QStringLiteral("kal"), QStringLiteral("ka"),
                              QStringLiteral("k"), QString()};

void BM_ArtistSearchKeystroke(benchmark::State &state)
{
    ArtistGenresScreenModel model;
    model.showEngine(artistsEngine(int(state.range(0))));
    qsizetype step = 0;
    for (auto _ : state) {
        model.setSearch(kKeystrokes.at(step++ % kKeystrokes.size()));
        benchmark::DoNotOptimize(model.artists()->rowCount());
    }
}
BENCHMARK(BM_ArtistSearchKeystroke)->Apply([](auto *b) { sizes(b, {1000, 10000}); })->Unit(benchmark::kMillisecond);

void BM_Baseline_FoldedNameScan(benchmark::State &state)
{
    const auto engine = artistsEngine(int(state.range(0)));
    QStringList folded;
    for (const auto &[key, info] : engine->artists())
        folded.append(normalizeText(info.artistName));
    qsizetype step = 0;
    for (auto _ : state) {
        const QString search = normalizeText(kKeystrokes.at(step++ % kKeystrokes.size()));
        int shown = 0;
        for (const QString &name : std::as_const(folded))
            shown += search.isEmpty() || name.contains(search) ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_Baseline_FoldedNameScan)->Apply([](auto *b) { sizes(b, {1000, 10000}); })->Unit(benchmark::kMillisecond);

} // namespace

QUORVALE_BENCHMARK_MAIN();
