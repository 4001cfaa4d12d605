// The result screen as catalogue answers stream in. BM_StreamedResultToModel: one partial result
// of 30 hits reaches the screen: the collection is asked which of them are owned (a third the very
// edition, a third another pressing of an owned album, a third unknown), and the screen's content
// and hit rows are updated from the result (target: under 50 ms at 50,000 copies). Baselines from
// the same run: BM_OwnershipOnly (the collection's answer alone) and BM_DatabaseRoundTrip (one
// trivial query through the database worker).
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_writer.h"
#include "features/scan/scan_candidate_rows.h"
#include "features/scan/scan_result_content.h"
#include "l10n/l10n_lookup.h"
#include "services/scan/result_in_collection.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>

#include <map>

using namespace quorvale;

namespace {

struct Scanned {
    bench::SyntheticDatabase *base = nullptr;
    std::unique_ptr<SyncWriter> writer;
    std::shared_ptr<CollectionRepository> repository;
    std::shared_ptr<CollectionMatcher> matcher;
    IdentificationResult partial;
};

IdentifiedCandidate hit(const QString &id, const QString &title, std::optional<QString> master, double score)
{
    IdentifiedCandidate c;
    c.candidate.source = MetadataSource::discogs;
    c.candidate.id = id;
    c.candidate.title = title;
    c.candidate.artist = QStringLiteral("Various");
    c.candidate.label = QStringLiteral("Amiga");
    c.candidate.year = 1980;
    c.candidate.masterId = std::move(master);
    c.score = score;
    c.reasons = {QStringLiteral("Barcode matches")};
    return c;
}

Scanned &scanned(int copies)
{
    static std::map<int, std::unique_ptr<Scanned>> made;
    std::unique_ptr<Scanned> &entry = made[copies];
    if (entry)
        return *entry;
    entry = std::make_unique<Scanned>();
    Scanned &s = *entry;
    s.base = &bench::syntheticDatabase(copies);
    s.writer = std::make_unique<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), s.base->db,
                                            QStringLiteral("bench"));
    s.repository = std::make_shared<CollectionRepository>(s.base->db, *s.writer);
    s.matcher = std::make_shared<CollectionMatcher>(s.base->db, s.repository);
    // Ten releases with catalogue ids, owned as the application adds them.
    const int owned = 10;
    bench::addThroughRepository(*s.repository, s.base->made, owned, 0);
    for (int n = 0; n < owned; ++n) {
        const MetadataRelease release = bench::syntheticRelease(n);
        s.partial.candidates.append(hit(QString::number(*release.discogsReleaseId), release.title,
                                        QString::number(*release.discogsMasterId), 0.9 - n * 0.01));
        // Another pressing of the same album.
        s.partial.candidates.append(hit(QString::number(95'000'000 + n), release.title,
                                        QString::number(*release.discogsMasterId), 0.7 - n * 0.01));
        s.partial.candidates.append(hit(QString::number(96'000'000 + n), QStringLiteral("Unknown %1").arg(n),
                                        QString::number(86'000'000 + n), 0.4 - n * 0.01));
    }
    std::stable_sort(s.partial.candidates.begin(), s.partial.candidates.end(),
                     [](const IdentifiedCandidate &a, const IdentifiedCandidate &b) { return a.score > b.score; });
    s.partial.anyProviderAnswered = true;
    return s;
}

void BM_StreamedResultToModel(benchmark::State &state)
{
    Scanned &s = scanned(int(state.range(0)));
    int owned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The screen already shows the first catalogue's half.
        ScanSessionState shown;
        IdentificationResult first = s.partial;
        first.candidates = first.candidates.mid(0, 15);
        shown.identification = first;
        ScanCandidateRows rows;
        rows.show(first.candidates, scanResultContent(shown, {}).positions, {});
        state.ResumeTiming();

        const ResultInCollection found = QCoro::waitFor(lookUpInCollection(s.partial, {}, s.repository, s.matcher));
        ScanSessionState next = shown;
        next.identification = s.partial;
        next.ownership = found.ownership;
        const ScanResultContent content = scanResultContent(next, {});
        rows.show(s.partial.candidates, content.positions, next.ownership);
        benchmark::DoNotOptimize(rows.rowCount());
        owned = int(found.ownership.size());
    }
    state.counters["owned"] = owned;
}

void BM_OwnershipOnly(benchmark::State &state)
{
    Scanned &s = scanned(int(state.range(0)));
    QList<MetadataCandidate> hits;
    for (const IdentifiedCandidate &c : s.partial.candidates)
        hits.append(c.candidate);
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(s.repository->ownershipOf(hits)).size());
}

void BM_DatabaseRoundTrip(benchmark::State &state)
{
    Scanned &s = scanned(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(s.base->db->select(QStringLiteral("SELECT 1"))).size());
}

void sizes(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {5000, 50000});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_StreamedResultToModel)->Apply(sizes);
BENCHMARK(BM_OwnershipOnly)->Apply(sizes);
BENCHMARK(BM_DatabaseRoundTrip)->Apply(sizes);

QUORVALE_BENCHMARK_MAIN();
