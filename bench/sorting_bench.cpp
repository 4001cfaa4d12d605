// Sorting a collection with the engine and planning it into compartments, each beside a plain
// baseline in the same process: std::sort by a precomputed key, and a sequential fill of that order.
#include "services/sorting/shelving_planner.h"
#include "services/sorting/sorting_engine.h"
#include "support/bench_main.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using namespace quorvale;

namespace {

constexpr int kCopiesPerCompartment = 50; // 50,000 copies → 1,000 compartments
constexpr int kCompartmentCapacity = 70;

const QStringList kGenreTags = {"Rock", "Jazz", "Pop", "Electronic", "Classical", "Hip Hop",
                                "Folk, World, & Country", "Funk / Soul", "Blues", "Reggae",
                                "Stage & Screen", "Latin", "Non-Music"};
const QStringList kStyleTags = {"Progressive Rock", "Hard Bop", "Synth-pop", "Krautrock", "Techno", "Baroque",
                                "Soul-Jazz", "Indie Rock", "Ambient", "Score", "Free Jazz", "Punk", "Opera"};
const QStringList kSyllables = {"ka", "lo", "mi", "ran", "te", "vo", "sun", "del", "ar", "bel", "no", "qui", "zo", "ter"};

struct Collection {
    SortingConfig config;
    QList<SortableCopy> copies;
    QHash<QString, PlacementRule> rules;
    QList<CompartmentSlot> compartments;
};

// Deterministic: the same size always gives the same collection.
class CollectionSynthesiser {
public:
    Collection make(int copyCount)
    {
        Collection collection;
        collection.config.genres = {
            {"g-rock", "Rock", {}, 0},          {"g-jazz", "Jazz", {}, 1},
            {"g-pop", "Pop", {}, 2},            {"g-electronic", "Electronic", {"Techno"}, 3},
            {"g-classical", "Classical", {"Opera"}, 4}, {"g-hiphop", "Hip Hop", {}, 5},
            {"g-folk", "Folk", {"World", "Country"}, 6}, {"g-soul", "Soul", {"Funk", "Blues"}, 7},
        };
        const int artistCount = std::max(1, copyCount / 8);
        for (int i = 0; i < copyCount; ++i)
            collection.copies.append(copy(i, artistCount));
        planTargets(collection, std::max(1, copyCount / kCopiesPerCompartment));
        return collection;
    }

private:
    int pick(int n) { return int(_random() % std::uint32_t(n)); }

    QString word(int seed) const
    {
        QString text;
        for (int k = 0; k < 2 + seed % 2; ++k)
            text += kSyllables[(seed / (k + 1) + k * 7) % kSyllables.size()];
        text[0] = text[0].toUpper();
        return text;
    }

    SortableCopy copy(int i, int artistCount)
    {
        SortableCopy c;
        c.copyId = QStringLiteral("copy-%1").arg(i, 6, 10, QLatin1Char('0'));
        const int artist = pick(artistCount);
        const int release = artist * 4 + pick(4); // a few releases per artist, some owned twice
        c.releaseId = QStringLiteral("release-%1").arg(release);
        c.editionId = c.releaseId + QStringLiteral("-e%1").arg(pick(2));
        c.title = word(release * 13) + QLatin1Char(' ') + word(release * 7 + 3);
        if (pick(25) == 0) {
            c.artistDisplay = QStringLiteral("Various Artists");
        } else {
            c.artistDisplay = (artist % 5 == 0 ? QStringLiteral("The ") : QString()) + word(artist) + QLatin1Char(' ')
                + word(artist * 31 + 1);
            c.artistId = QStringLiteral("artist-%1").arg(artist);
            if (artist % 3 == 0)
                c.sortName = word(artist * 31 + 1) + QStringLiteral(", ") + word(artist);
            if (artist % 20 == 0)
                c.mainGenreId = QStringLiteral("g-jazz");
        }
        if (pick(30) != 0)
            c.year = 1955 + release % 68;
        c.genres = {kGenreTags[release % kGenreTags.size()]};
        if (release % 3 == 0)
            c.genres.append(kGenreTags[(release / 3) % kGenreTags.size()]);
        c.styles = {kStyleTags[(release * 5) % kStyleTags.size()]};
        const int medium = pick(100);
        c.format = medium < 60 ? ReleaseFormat::lp
            : medium < 68     ? ReleaseFormat::doubleLp
            : medium < 78     ? ReleaseFormat::inch7
            : medium < 80     ? ReleaseFormat::vinylBox
            : medium < 98     ? ReleaseFormat::cd
                              : ReleaseFormat::doubleCd;
        c.mediaType = mediaTypeOf(c.format);
        c.discCount = defaultDiscCount(c.format);
        c.createdAt = 1'600'000'000'000 + i;
        return c;
    }

    // One rule per group and medium, each over an equal run of compartments of its medium.
    static void planTargets(Collection &collection, int compartmentCount)
    {
        QStringList targets;
        for (const MainGenre &genre : collection.config.genres)
            targets.append(genre.id);
        targets << SortGroups::compilations << SortGroups::other;
        const std::pair<SortMedium, CompartmentMedia> media[] = {
            {SortMedium::lp, CompartmentMedia::lp}, {SortMedium::ep, CompartmentMedia::ep}, {SortMedium::cd, CompartmentMedia::cd}};
        const int ruleCount = int(targets.size()) * 3;
        int next = 0;
        for (int r = 0; r < ruleCount; ++r) {
            const auto [sortMedium, compartmentMedia] = media[r % 3];
            PlacementRule rule{targets[r / 3], sortMedium, {}};
            // Every rule gets at least one compartment.
            const int end = std::max(compartmentCount * (r + 1) / ruleCount, next + 1);
            for (; next < end; ++next) {
                const QString id = QStringLiteral("comp-%1").arg(next, 4, 10, QLatin1Char('0'));
                collection.compartments.append(CompartmentSlot{id, id, kCompartmentCapacity, compartmentMedia});
                rule.compartmentIds.append(id);
            }
            collection.rules.insert(rule.key(), rule);
        }
    }

    std::mt19937 _random{20240611};
};

const Collection &collectionOf(int copyCount)
{
    static QHash<int, Collection> made;
    if (!made.contains(copyCount))
        made.insert(copyCount, CollectionSynthesiser().make(copyCount));
    return made[copyCount];
}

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
    const Collection &collection = collectionOf(int(state.range(0)));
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
    const Collection &collection = collectionOf(int(state.range(0)));
    for (auto _ : state) {
        const SortingEngine engine(collection.config, collection.copies);
        benchmark::DoNotOptimize(engine.sorted(collection.copies));
    }
}

// Baseline planning: the plain order cut into compartments by count.
void BM_BaselineSequentialFill(benchmark::State &state)
{
    const Collection &collection = collectionOf(int(state.range(0)));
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

ShelvingPlan planOf(const Collection &collection, const QList<SortableCopy> &copies, ShelvingMode mode,
                    const QHash<QString, OverflowChoice> &choices = {})
{
    const SortingEngine engine(collection.config, copies);
    const ShelvingPlanner planner(engine, collection.rules, collection.compartments);
    return planner.plan(copies, choices, {SortMedium::lp, SortMedium::ep, SortMedium::cd}, mode, true);
}

void BM_PlanFull(benchmark::State &state)
{
    const Collection &collection = collectionOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(planOf(collection, collection.copies, ShelvingMode::full));
    state.counters["compartments"] = double(collection.compartments.size());
}

// The shelves as a full plan left them, with every tenth copy taken out again.
void BM_PlanUnplacedOnly(benchmark::State &state)
{
    const Collection &collection = collectionOf(int(state.range(0)));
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
