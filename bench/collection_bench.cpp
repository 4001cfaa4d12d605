// The collection repository on the synthetic collection: the rate of addToCollection (target at
// least 100 per second at 50,000 copies) beside one plain recorded write; the time from a committed
// write to the re-emitted watchItems list for each sort order (target under 250 ms), and from
// asking for a list to its first emission for every sort order and view (target: the first
// screenful within 100 ms, the whole list within 300 ms), beside the list statement run once; the
// edition detail after a committed write (target under 5 ms) beside one load.
#include "core/hlc.h"
#include "core/ids.h"
#include "core/normalize.h"
#include "data/db/app_database.h"
#include "data/db/database_connection.h"
#include "data/db/tables.h"
#include "data/repositories/collection_list_sql.h"
#include "data/repositories/catalogue_additions.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_writer.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <ctime>
#include <map>

using namespace quorvale;

namespace {

// The shared synthetic database of one size with a writer and a repository over it.
struct Collection {
    std::shared_ptr<AppDatabase> db;
    bench::SyntheticCollection made;
    std::shared_ptr<HlcClock> clock = std::make_shared<HlcClock>(QStringLiteral("bench"));
    std::unique_ptr<SyncWriter> writer;
    std::unique_ptr<CollectionRepository> repo;
    int nextRelease = 0;
    int nextValue = 0; // every timed write changes something, so it is committed and announced
};

Collection &collection(int copies)
{
    static std::map<int, std::unique_ptr<Collection>> built;
    std::unique_ptr<Collection> &entry = built[copies];
    if (!entry) {
        bench::SyntheticDatabase &base = bench::syntheticDatabase(copies);
        entry = std::make_unique<Collection>();
        entry->db = base.db;
        entry->made = base.made;
        entry->writer = std::make_unique<SyncWriter>(entry->clock, entry->db, QStringLiteral("bench"));
        QCoro::waitFor(entry->writer->loadSeen());
        // The fill numbers positions without regard to order; the application keeps every
        // compartment numbered in order, so an addition shifts only the copies after it.
        QCoro::waitFor(CompartmentPositions::of(*entry->writer)->recalculate());
        entry->repo = std::make_unique<CollectionRepository>(entry->db, *entry->writer);
    }
    return *entry;
}

QString copyId(const Collection &c, int n)
{
    return QStringLiteral("copy-%1").arg(n % c.made.copies, 6, 10, QLatin1Char('0'));
}

// Spins the event loop until the stream has emitted more than `seen` times.
void waitForEmission(const LiveStreamBase &stream, int seen)
{
    while (stream.emissions() <= seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Most copies go into a compartment, which is then renumbered in the same run.
void BM_AddToCollection(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        bench::addThroughRepository(*c.repo, c.made, 1, c.nextRelease++);
    state.SetItemsProcessed(state.iterations());
}

// The same without a compartment: the finding and creating alone.
void BM_AddToCollectionUnplaced(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        bench::addThroughRepository(*c.repo, c.made, 1, c.nextRelease++, 20240601, false);
    state.SetItemsProcessed(state.iterations());
}

// Baseline: the rows an addition writes (artists, release, credits, edition, eight tracks, cover
// and its features, and the copy in a compartment) with the columns it gives them, inserted plainly,
// one transaction each: no lookups, no change log, no field clocks, no index, no renumbering.
void BM_PlainInsertsOfAnAddition(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    static int next = 5'000'000;
    for (auto _ : state) {
        const int n = next++;
        const MetadataRelease release = bench::syntheticRelease(n);
        const QString compartment = QStringLiteral("compartment-%1").arg(n % c.made.compartments, 6, 10, QLatin1Char('0'));
        QCoro::waitFor(c.db->transaction([n, &release, &compartment](DatabaseConnection &db) {
            const qint64 now = 1'700'000'000'000 + n;
            const QString releaseId = QStringLiteral("plain-release-%1").arg(n);
            const QString editionId = QStringLiteral("plain-edition-%1").arg(n);
            const QString hash = QStringLiteral("add%1").arg(n, 61, 10, QLatin1Char('0'));
            ReleasesCompanion releaseRow = ReleasesCompanion::insert(releaseId, now, now, release.title);
            releaseRow.titleNorm = normalizeText(release.title);
            releaseRow.artistDisplay = release.artistDisplay();
            releaseRow.artistNorm = normalizeName(release.artistDisplay());
            releaseRow.originalYear = release.year ? std::optional<qint64>(*release.year) : std::nullopt;
            releaseRow.genres = release.genres;
            releaseRow.discogsMasterId = release.discogsMasterId;
            db.insert(releaseRow);
            for (int a = 0; a < release.artists.size(); ++a) {
                const QString artistId = QStringLiteral("plain-artist-%1-%2").arg(n).arg(a);
                ArtistsCompanion artist = ArtistsCompanion::insert(artistId, now, now, release.artists[a].name);
                artist.nameNorm = normalizeName(release.artists[a].name);
                artist.discogsId = release.artists[a].discogsId;
                db.insert(artist);
                ReleaseArtistsCompanion credit = ReleaseArtistsCompanion::insert(
                    QStringLiteral("plain-credit-%1-%2").arg(n).arg(a), now, now, releaseId, artistId);
                credit.position = qint64(a);
                credit.joinPhrase = release.artists[a].joinPhrase;
                db.insert(credit);
            }
            EditionsCompanion edition = CatalogueAdditions::editionCompanion(editionId, releaseId, release, true);
            edition.createdAt = now;
            edition.updatedAt = now;
            db.insert(edition);
            for (int t = 0; t < release.tracks.size(); ++t) {
                const TrackInfo &info = release.tracks[t];
                TracksCompanion track = TracksCompanion::insert(QStringLiteral("plain-track-%1-%2").arg(n).arg(t), now, now,
                                                                editionId, t, info.title);
                track.position = info.position;
                track.durationSec = info.durationSec ? std::optional<qint64>(*info.durationSec) : std::nullopt;
                db.insert(track);
            }
            ImagesCompanion image = ImagesCompanion::insert(QStringLiteral("plain-image-%1").arg(n), now, now,
                                                            QStringLiteral("edition"), editionId, hash);
            const StoredImage stored; // as the timed additions give their covers
            image.kind = storedCode(stored.kind);
            image.width = qint64(stored.width);
            image.height = qint64(stored.height);
            image.source = storedCode(stored.source);
            image.sortOrder = qint64(0);
            db.insert(image);
            ImageFeaturesCompanion features = ImageFeaturesCompanion::insert(hash);
            features.dhash = std::optional<qint64>(n);
            db.insertOrUpdate(features);
            CopiesCompanion copy = CopiesCompanion::insert(QStringLiteral("plain-copy-%1").arg(n), now, now, editionId);
            copy.mediaCondition = storedCode(Condition::veryGoodPlus);
            copy.compartmentId = compartment;
            copy.position = qint64(1'000'000 + n);
            db.insert(copy);
        }));
    }
    state.SetItemsProcessed(state.iterations());
}

// Baseline: one recorded write of one column.
void BM_RecordedWrite(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state) {
        const int n = c.nextValue++;
        QCoro::waitFor(c.writer->writeFields(QStringLiteral("copies"), copyId(c, n),
                                             {{QStringLiteral("notes"), QStringLiteral("note %1").arg(n)}}));
    }
    state.SetItemsProcessed(state.iterations());
}

CollectionQuery sortedBy(int sort)
{
    CollectionQuery query;
    query.sort = CollectionSort(sort);
    return query;
}

void BM_WatchItemsAfterWrite(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const std::shared_ptr<CollectionItemsStream> stream = c.repo->watchItems(sortedBy(int(state.range(1))));
    waitForEmission(*stream, 0);
    for (auto _ : state) {
        const int n = c.nextValue++;
        const int seen = stream->emissions();
        QCoro::waitFor(c.writer->writeFields(QStringLiteral("copies"), copyId(c, n),
                                             {{QStringLiteral("seller"), QStringLiteral("seller %1").arg(n)}}));
        QElapsedTimer timer; // from the commit on
        timer.start();
        waitForEmission(*stream, seen);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["items"] = double(stream->value()->size());
}

// Opening the browser: the time from asking for a list to its first emission, which holds the
// whole list. Warm: the entries have been read since start; cold: the connection has lost track of
// them and reads them all first, showing the first page before (first_page_ms, wall time; without
// a page the first screenful comes with the whole list). cpu_ms is the processor time of the whole
// process (database thread included) per open, which a busy machine disturbs far less than the
// wall time.
void openList(benchmark::State &state, const CollectionQuery &query, bool cold)
{
    Collection &c = collection(int(state.range(0)));
    qsizetype size = 0;
    qsizetype pageSize = 0;
    double cpu = 0;
    double firstPage = 0;
    for (auto _ : state) {
        if (cold)
            QCoro::waitFor(c.db->run([](DatabaseConnection &connection) { connection.notifyUpdates({QStringLiteral("copies")}); }));
        QElapsedTimer timer;
        const std::clock_t started = std::clock();
        timer.start();
        const std::shared_ptr<CollectionItemsStream> stream = c.repo->watchItems(query);
        std::optional<qint64> paged;
        QObject::connect(stream.get(), &LiveStreamBase::previewed, stream.get(), [&] {
            if (!paged) {
                paged = timer.nsecsElapsed();
                pageSize = stream->preview()->size();
            }
        });
        waitForEmission(*stream, 0);
        const qint64 whole = timer.nsecsElapsed();
        state.SetIterationTime(double(whole) / 1e9);
        cpu += double(std::clock() - started) * 1000.0 / CLOCKS_PER_SEC;
        firstPage += double(paged.value_or(whole)) / 1e6;
        size = stream->value()->size();
    }
    state.counters["items"] = double(size);
    state.counters["page_items"] = double(pageSize);
    state.counters["cpu_ms"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["first_page_ms"] = benchmark::Counter(firstPage, benchmark::Counter::kAvgIterations);
}

void BM_OpenBySort(benchmark::State &state)
{
    openList(state, sortedBy(int(state.range(1))), false);
}

void BM_OpenByView(benchmark::State &state)
{
    CollectionQuery query;
    query.view = CollectionView(state.range(1));
    openList(state, query, false);
}

void BM_OpenCold(benchmark::State &state)
{
    openList(state, sortedBy(int(state.range(1))), true);
}

void BM_OpenColdByView(benchmark::State &state)
{
    CollectionQuery query;
    query.view = CollectionView(state.range(1));
    openList(state, query, true);
}

// Baseline: the list statement run once through the database layer.
void BM_ItemsStatement(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(c.repo->items(sortedBy(int(state.range(1))))));
}

void BM_WatchEditionDetailAfterWrite(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const QString edition = QStringLiteral("edition-000007");
    const std::shared_ptr<EditionDetailStream> stream = c.repo->watchEditionDetail(edition);
    waitForEmission(*stream, 0);
    const QString copy = (*stream->value())->copies.first().copy.id;
    for (auto _ : state) {
        const int seen = stream->emissions();
        QCoro::waitFor(c.writer->writeFields(QStringLiteral("copies"), copy,
                                             {{QStringLiteral("notes"), QStringLiteral("detail %1").arg(c.nextValue++)}}));
        QElapsedTimer timer; // from the commit on
        timer.start();
        waitForEmission(*stream, seen);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// Baseline: one load of the detail.
void BM_GetEditionDetail(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(c.repo->getEditionDetail(QStringLiteral("edition-000007"))));
}

void sizesAnd(benchmark::internal::Benchmark *b, int last)
{
    std::vector<int64_t> all{5000, 50000};
    if (bench::smokeRun())
        all.resize(1);
    for (int64_t n : all) {
        for (int value = 0; value <= last; ++value)
            b->Args({n, value});
    }
    if (bench::smokeRun())
        b->Iterations(1);
}

void sizesAndSorts(benchmark::internal::Benchmark *b)
{
    sizesAnd(b, enumIndex(CollectionSort::recordLabel));
}

void sizesAndViews(benchmark::internal::Benchmark *b)
{
    sizesAnd(b, enumIndex(CollectionView::duplicates));
}

} // namespace

BENCHMARK(BM_AddToCollection)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddToCollectionUnplaced)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainInsertsOfAnAddition)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordedWrite)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchItemsAfterWrite)->Apply(sizesAndSorts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBySort)->Apply(sizesAndSorts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenByView)->Apply(sizesAndViews)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCold)->Apply(sizesAndSorts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenColdByView)->Apply(sizesAndViews)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemsStatement)->Apply(sizesAndSorts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchEditionDetailAfterWrite)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetEditionDetail)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
