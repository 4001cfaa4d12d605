// The bulk refresh on the synthetic collection with 1,000 editions lacking tracks and a front
// cover (20 under ctest):
// - the program's own cost per edition (fetch from the local stub, mapping, merge, write, one
//   cover downloaded and ingested) with the limiter's pause taken out, target under 50 ms, beside
//   the repository writes of the same refresh alone and the cover ingest alone; wall time and the
//   program's processor time (all threads) per edition;
// - the candidate query, target under 200 ms, beside counting the editions;
// - a run against a stub that refuses anything faster than Discogs allows, time running 10 times
//   faster, at 95 % or more of the limiter's pace (counter "pace", 1.0 at best) with no limit answer.
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_writer.h"
#include "services/catalog/bulk_refresh_service.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_store.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/json_fields.h"
#include "support/bench_main.h"
#include "support/http/catalog_stub.h"
#include "support/synthetic_collection.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QTemporaryDir>

#include <ctime>
#include <map>

using namespace quorvale;
using namespace std::chrono_literals;
using test::CatalogStub;
using test::StubResponse;

namespace {

constexpr int timeScale = 10;

int candidateCount()
{
    return bench::smokeRun() ? 20 : 1000;
}

// A cover as a catalogue serves it: 600 × 600 pixels with some detail.
QByteArray coverJpeg()
{
    QImage image(600, 600, QImage::Format_RGB888);
    QPainter painter(&image);
    for (int y = 0; y < 600; y += 20)
        painter.fillRect(0, y, 600, 20, QColor::fromHsv((y * 3) % 360, 160, 200));
    painter.drawEllipse(100, 100, 400, 400);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The release answer with one front cover on the stub.
QByteArray releaseAnswer(const QUrl &origin)
{
    QJsonObject release = QJsonDocument::fromJson(test::fixture(QStringLiteral("http/discogs/release.json"))).object();
    const QString cover = origin.toString() + QStringLiteral("/img/cover.jpg");
    release[QStringLiteral("images")] = QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("primary")},
                                                               {QStringLiteral("uri"), cover},
                                                               {QStringLiteral("uri150"), cover}}};
    return QJsonDocument(release).toJson();
}

// The synthetic collection of one size with a writer, a repository and an image store over it.
struct Collection {
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<HlcClock> clock = std::make_shared<HlcClock>(QStringLiteral("bench"));
    std::unique_ptr<SyncWriter> writer;
    std::shared_ptr<CollectionRepository> repo;
    QTemporaryDir imageFolder;
    std::shared_ptr<ImageStore> images;
    int nextRelease = 2'000'000;

    // Editions linked to Discogs without tracks or images, as an import leaves them.
    QList<RefreshCandidate> addCandidates(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            MetadataRelease release = bench::syntheticRelease(nextRelease++);
            release.tracks.clear();
            ids.append(QCoro::waitFor(repo->addToCollection(release, CopyDraft{})).editionId);
        }
        QList<RefreshCandidate> candidates;
        for (const RefreshCandidate &candidate : QCoro::waitFor(repo->refreshCandidates(true))) {
            if (ids.contains(candidate.editionId))
                candidates.append(candidate);
        }
        return candidates;
    }
};

Collection &collection(int copies)
{
    static std::map<int, std::unique_ptr<Collection>> built;
    std::unique_ptr<Collection> &entry = built[copies];
    if (!entry) {
        entry = std::make_unique<Collection>();
        entry->db = bench::syntheticDatabase(copies).db;
        entry->writer = std::make_unique<SyncWriter>(entry->clock, entry->db, QStringLiteral("bench"));
        QCoro::waitFor(entry->writer->loadSeen());
        entry->repo = std::make_shared<CollectionRepository>(entry->db, *entry->writer);
        entry->images = std::make_shared<ImageStore>(entry->imageFolder.path());
        // Owned editions still lacking tracks, so that the query has something to find.
        entry->addCandidates(candidateCount());
    }
    return *entry;
}

// A Discogs client and the catalogue service against the stub, with covers downloaded.
struct Catalogue {
    CatalogStub stub;
    std::shared_ptr<QNetworkAccessManager> http = std::make_shared<QNetworkAccessManager>();
    std::shared_ptr<RateLimiter> limiter;
    std::shared_ptr<CatalogService> service;

    Catalogue(Collection &c, Milliseconds interval, DiscogsProvider::Options options)
        : limiter(std::make_shared<RateLimiter>(interval))
    {
        const QByteArray answer = releaseAnswer(stub.origin());
        stub.setHandler([answer](const test::StubRequest &request) -> std::optional<StubResponse> {
            if (request.path.startsWith("/releases/"))
                return StubResponse::json(answer);
            return std::nullopt;
        });
        stub.setDefault("GET", "/img/cover.jpg", StubResponse::json(coverJpeg()).header("Content-Type", "image/jpeg"));
        auto discogs = std::make_shared<DiscogsProvider>(http, limiter, QStringLiteral("token"), QStringLiteral("Quorvale/bench"),
                                                         DiscogsProvider::Origins{stub.origin(), stub.origin()}, options);
        service = std::make_shared<CatalogService>(c.repo, c.images, MetadataProviders{discogs}, http, true,
                                                   CatalogLimiters{{MetadataSource::discogs, limiter}},
                                                   [] { return QStringLiteral("EUR"); });
    }
};

BulkRefreshResult refresh(BulkRefreshService &bulk, const QList<RefreshCandidate> &candidates)
{
    return QCoro::waitFor(bulk.run([] { return false; }, candidates, [](const BulkRefreshProgress &) {}));
}

// Processor time of the whole program (every thread: the database's, the image workers', the
// stub's) in milliseconds: its cost apart from waiting, which a loaded machine stretches.
double processMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times what `work` does for `count` editions: wall time as the benchmark's time and per edition,
// the program's processor time per edition beside it.
template<typename Work>
void perEdition(benchmark::State &state, int count, Work work)
{
    QElapsedTimer timer;
    const double cpuBefore = processMilliseconds();
    timer.start();
    work();
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(milliseconds / 1000.0);
    state.counters["ms_per_edition"] = milliseconds / count;
    state.counters["cpu_ms_per_edition"] = (processMilliseconds() - cpuBefore) / count;
    state.SetItemsProcessed(count);
}

void BM_RefreshPerEdition(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state) {
        const QList<RefreshCandidate> candidates = c.addCandidates(candidateCount());
        Catalogue catalogue(c, 0ms, {});
        BulkRefreshService bulk(catalogue.service, c.repo);
        BulkRefreshResult result;
        perEdition(state, int(candidates.size()), [&] { result = refresh(bulk, candidates); });
        state.counters["enriched"] = result.progress.enriched;
    }
}

// Baseline: what the same refresh writes, without fetching, mapping or ingesting.
void BM_RepositoryWritesAlone(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const StoredImage cover =
        QCoro::waitFor(c.images->ingestBytes(coverJpeg(), ImageKind::front, ImageSource::discogs)).image;
    const MetadataRelease fetched =
        DiscogsProvider::releaseFromJson(json::decode(test::fixture(QStringLiteral("http/discogs/release.json"))));
    for (auto _ : state) {
        const QList<RefreshCandidate> candidates = c.addCandidates(candidateCount());
        perEdition(state, int(candidates.size()), [&] {
            for (const RefreshCandidate &candidate : candidates) {
                MetadataRelease merged = fetched;
                merged.title = candidate.title;
                merged.discogsReleaseId = candidate.discogsReleaseId;
                QCoro::waitFor(c.repo->updateEditionAndRelease(candidate.editionId, merged, true));
                QCoro::waitFor(c.repo->addImage(candidate.editionId, cover, 0));
                QCoro::waitFor(c.repo->noteRefreshAttempt(candidate.editionId, 0, BulkRefreshService::enriched));
            }
        });
    }
}

// Baseline: the one cover ingest of each edition alone.
void BM_CoverIngestAlone(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const QByteArray bytes = coverJpeg();
    const int count = bench::smokeRun() ? 5 : 100;
    for (auto _ : state) {
        perEdition(state, count, [&] {
            for (int i = 0; i < count; ++i)
                QCoro::waitFor(c.images->ingestBytes(bytes, ImageKind::front, ImageSource::discogs));
        });
    }
}

void BM_CandidateQuery(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    Catalogue catalogue(c, 0ms, {});
    BulkRefreshService bulk(catalogue.service, c.repo);
    for (auto _ : state)
        state.counters["candidates"] = double(QCoro::waitFor(bulk.candidates()).size());
}

// Baseline: one pass over the editions.
void BM_CountEditions(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(c.db->select(QStringLiteral("SELECT COUNT(*) FROM editions WHERE deleted = 0"))));
}

QCoro::Task<void> scaledWait(Milliseconds pause)
{
    auto waiting = timerWait(pause / timeScale);
    co_await std::move(waiting);
}

void BM_PaceAgainstEnforcingStub(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const Milliseconds interval = DiscogsProvider::interval / timeScale;
    for (auto _ : state) {
        const QList<RefreshCandidate> candidates = c.addCandidates(bench::smokeRun() ? 5 : 60);
        Catalogue catalogue(c, interval, {scaledWait, 20s});
        // Discogs allows 60 requests a minute.
        catalogue.stub.enforceSpacing(1000ms / timeScale, 429);
        BulkRefreshService bulk(catalogue.service, c.repo);
        const BulkRefreshResult result = refresh(bulk, candidates);
        const auto &requests = catalogue.stub.requests();
        const auto elapsed = std::chrono::duration_cast<Milliseconds>(requests.constLast().arrived - requests.constFirst().arrived);
        state.counters["requests"] = double(requests.size());
        state.counters["limit_answers"] = catalogue.stub.refusals();
        state.counters["pace"] = elapsed.count() > 0 ? double(requests.size() - 1) * double(interval.count()) / double(elapsed.count()) : 0;
        state.counters["enriched"] = result.progress.enriched;
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {5000, 50000});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_CandidateQuery)->Apply(sizes);
BENCHMARK(BM_CountEditions)->Apply(sizes);
BENCHMARK(BM_RefreshPerEdition)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_RepositoryWritesAlone)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_CoverIngestAlone)->Apply(sizes)->UseManualTime();
BENCHMARK(BM_PaceAgainstEnforcingStub)->Apply(sizes);



QUORVALE_BENCHMARK_MAIN();
