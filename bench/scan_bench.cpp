// Scanning against its targets, each beside a baseline in the same process:
// - processPhoto of a 12-megapixel photo with the host's vision plugin under 4 s, with the time of
//   each step reported (baseline: decoding the same file);
// - findMatches over 50,000 owned covers carrying feature prints under 500 ms (baseline: reading the
//   same rows without comparing them); the features are kept between scans, so a repeated scan
//   reads them once, and BM_FindMatchesAfterAChange shows a scan that must read them again;
// - one indexer run over 500 new 1,800-pixel covers in a 5,000-cover store under 25 s (baseline:
//   decoding the same 500 files).
#include "channel/plugin_registrar.h"
#include "channel/plugin_registry.h"
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_writer.h"
#include "quor_vision/host/feature_print.h"
#include "quor_vision/host/quor_vision_plugin.h"
#include "quor_vision/host/vision_image.h"
#include "quor_vision/lib/quor_vision.h"
#include "services/images/image_codec.h"
#include "services/images/image_store.h"
#include "services/scan/collection_matcher.h"
#include "services/scan/feature_indexer.h"
#include "services/scan/scan_pipeline.h"
#include "services/vision/platform_vision_service.h"

#include "scenes/scene_images.h"
#include "scenes/synthetic_cover.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <map>

using namespace quorvale;

namespace {

// The host's vision plugin on its channel for the whole program.
void registerVision()
{
    static QObject *owner = [] {
        auto *o = new QObject;
        host::PluginRegistrar registrar(QStringLiteral("QuorVisionPlugin"), o);
        host::QuorVisionPlugin::registerWith(registrar);
        return o;
    }();
    Q_UNUSED(owner);
}

// Times every call of the service by operation, so each step of the pipeline can be reported.
class TimedVision final : public VisionService {
public:
    explicit TimedVision(std::shared_ptr<VisionService> inner) : _inner(std::move(inner)) {}
    std::map<std::string, double> millis;

    QCoro::Task<VisionCapabilities> capabilities() override { return _inner->capabilities(); }
    QCoro::Task<QList<OcrLine>> recognizeText(QString path) override { return timed("text", _inner->recognizeText(path)); }
    QCoro::Task<QStringList> detectBarcodes(QString path) override { return timed("barcodes", _inner->detectBarcodes(path)); }
    QCoro::Task<CropResult> cropCover(QString path, QString outPath, std::optional<QList<double>> corners) override
    {
        return timed("crop", _inner->cropCover(path, outPath, corners));
    }
    QCoro::Task<std::optional<QList<double>>> detectCover(QString path, QList<double> region) override
    {
        return _inner->detectCover(path, region);
    }
    QCoro::Task<std::optional<FeaturePrintPair>> featurePrint(QString path) override
    {
        return timed("print", _inner->featurePrint(path));
    }

private:
    template<typename T>
    QCoro::Task<T> timed(std::string step, QCoro::Task<T> task)
    {
        QElapsedTimer clock;
        clock.start();
        T value = co_await std::move(task);
        millis[step] += double(clock.nsecsElapsed()) / 1e6;
        co_return value;
    }

    std::shared_ptr<VisionService> _inner;
};

struct Photo {
    QTemporaryDir folder;
    QString path;
};

// A front cover with its title and a product code, photographed tilted on a table: 4000 x 3000.
// Kept for the program's run; its folder goes at exit.
const Photo &twelveMegapixelPhoto()
{
    static Photo photo;
    if (photo.path.isEmpty()) {
        QImage cover = scenes::renderCover(scenes::designCover(11), 1800);
        {
            QPainter painter(&cover);
            painter.drawImage(QPoint(1100, 1350), scenes::barcodeImage(ZXing::BarcodeFormat::EAN13, "4006381333931", 5, 300));
        }
        const scenes::Corners corners = {QPointF(1150, 520), QPointF(2950, 620), QPointF(2870, 2480), QPointF(1060, 2380)};
        const QImage picture = scenes::placeOnBackground(scenes::texturedBackground({4000, 3000}, 12), cover, corners);
        photo.path = photo.folder.filePath(QStringLiteral("photo.jpg"));
        scenes::writeFile(photo.path, scenes::jpegBytes(picture, 90));
    }
    return photo;
}

void BM_DecodePhoto(benchmark::State &state)
{
    const QString path = twelveMegapixelPhoto().path;
    for (auto _ : state)
        benchmark::DoNotOptimize(host::loadImage(path).data);
}

void BM_ProcessPhoto(benchmark::State &state)
{
    registerVision();
    QuorVision::forgetCapabilities();
    const QString path = twelveMegapixelPhoto().path;
    QTemporaryDir store;
    auto vision = std::make_shared<TimedVision>(std::make_shared<PlatformVisionService>());
    ScanPipeline pipeline(vision, std::make_shared<ImageStore>(store.filePath(QStringLiteral("images"))),
                          store.filePath(QStringLiteral("tmp")));
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const ProcessedPhoto photo = QCoro::waitFor(pipeline.processPhoto(path, false, ImageKind::front));
        total += double(clock.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(photo.barcodes);
        if (photo.barcodes.isEmpty() || photo.ocrLines.isEmpty())
            state.SkipWithError("the photo's code or text was not read");
    }
    const double rounds = double(state.iterations());
    double vision_ms = 0;
    for (const auto &[step, ms] : vision->millis) {
        state.counters[step + "_ms"] = ms / rounds;
        vision_ms += ms;
    }
    state.counters["store_ms"] = (total - vision_ms) / rounds;
}

// Feature prints for every owned front cover of the synthetic collection, made once.
struct PrintedCollection {
    bench::SyntheticDatabase *base = nullptr;
    std::shared_ptr<CollectionRepository> repository;
    std::unique_ptr<SyncWriter> writer;
    ScanEvidence evidence;
    int covers = 0;
};

PrintedCollection &printedCollection(int copies)
{
    static std::map<int, PrintedCollection *> made;
    if (auto it = made.find(copies); it != made.end())
        return *it->second;
    auto *p = new PrintedCollection;
    p->base = &bench::syntheticDatabase(copies);
    const QList<float> sample = host::featurePrintOf(scenes::rgbMat(scenes::renderCover(scenes::designCover(3), 256)));
    QRandomGenerator random(7);
    p->covers = QCoro::waitFor(p->base->db->transaction([&](DatabaseConnection &c) {
        const SqlRows hashes = c.select(QStringLiteral("SELECT DISTINCT hash FROM images WHERE kind = 'front' AND deleted = 0"));
        for (const SqlRow &row : hashes) {
            QList<float> print = sample;
            for (float &v : print)
                v += float(random.generateDouble() - 0.5) * 0.2f;
            c.execute(QStringLiteral("INSERT OR REPLACE INTO image_features (hash, dhash, feature_print, feature_revision) "
                                     "VALUES (?, ?, ?, ?)"),
                      {row.at(0), qint64(random.generate64()), featurePrintBytes(print), host::kFeaturePrintRevision});
        }
        return int(hashes.size());
    }));
    p->writer = std::make_unique<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), p->base->db, QStringLiteral("bench"));
    p->repository = std::make_shared<CollectionRepository>(p->base->db, *p->writer);
    p->evidence.featureVector = sample;
    p->evidence.featureRevision = host::kFeaturePrintRevision;
    p->evidence.dhash = 0x0F0F0F0F0F0F0F0F;
    p->evidence.ocr = analyzeOcr({OcrLine{QStringLiteral("Night Ferry"), 0.9, 0.1, 0.1}});
    made[copies] = p;
    return *p;
}

void BM_ReadCoverRows(benchmark::State &state)
{
    PrintedCollection &p = printedCollection(int(state.range(0)));
    const QString sql = CollectionMatcher::coverFeaturesSql();
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(p.base->db->select(sql)).size());
    state.counters["covers"] = p.covers;
}

// A scan after the first, with nothing changed in between.
void BM_FindMatches(benchmark::State &state)
{
    PrintedCollection &p = printedCollection(int(state.range(0)));
    CollectionMatcher matcher(p.base->db, p.repository);
    QCoro::waitFor(matcher.findMatches(p.evidence)); // the first scan reads what later ones keep
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(matcher.findMatches(p.evidence)).size());
    state.counters["covers"] = p.covers;
}

// The same when the features changed since the last scan (a cover indexed meanwhile): the scan
// reads them again.
void BM_FindMatchesAfterAChange(benchmark::State &state)
{
    PrintedCollection &p = printedCollection(int(state.range(0)));
    CollectionMatcher matcher(p.base->db, p.repository);
    qint64 change = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoro::waitFor(matcher.saveDhash(QStringLiteral("f").repeated(64), ++change));
        state.ResumeTiming();
        benchmark::DoNotOptimize(QCoro::waitFor(matcher.findMatches(p.evidence)).size());
    }
    state.counters["covers"] = p.covers;
}

// A store of `stored` covers already indexed and `fresh` new 1,800-pixel covers that are not.
struct IndexerStore {
    QTemporaryDir dir;
    std::shared_ptr<AppDatabase> db;
    std::unique_ptr<SyncWriter> writer;
    std::shared_ptr<CollectionRepository> repository;
    std::shared_ptr<ImageStore> images;
    QStringList freshFiles; // the stored files of the new covers
};

std::unique_ptr<IndexerStore> indexerStore(int stored, int fresh)
{
    auto s = std::make_unique<IndexerStore>();
    s->db = AppDatabase::open(s->dir.filePath(QStringLiteral("bench.sqlite")));
    s->writer = std::make_unique<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), s->db, QStringLiteral("bench"));
    s->repository = std::make_shared<CollectionRepository>(s->db, *s->writer);
    s->images = std::make_shared<ImageStore>(s->dir.filePath(QStringLiteral("images")));
    // The old covers: rows with their features, files not needed.
    QCoro::waitFor(s->db->transaction([stored](DatabaseConnection &c) {
        for (int i = 0; i < stored; ++i) {
            const QString hash = QString::number(i).rightJustified(64, u'a');
            c.execute(QStringLiteral("INSERT INTO images (id, created_at, updated_at, owner_type, owner_id, hash, kind) "
                                     "VALUES (?, 0, 0, 'edition', 'old', ?, 'front')"),
                      {QStringLiteral("old-") + QString::number(i), hash});
            c.execute(QStringLiteral("INSERT INTO image_features (hash, dhash, feature_print, feature_revision) VALUES (?, 1, x'00', 101)"),
                      {hash});
        }
    }));
    // The new covers as a sync brings them: stored pictures, image rows, no features yet.
    QStringList hashes;
    for (int i = 0; i < fresh; ++i) {
        const QImage cover = scenes::renderCover(scenes::designCover(quint32(100 + i)), 1800);
        const QString hash =
            QCoro::waitFor(s->images->ingestBytes(scenes::jpegBytes(cover, 90), ImageKind::front, ImageSource::photo)).image.hash;
        hashes.append(hash);
        s->freshFiles.append(s->images->blobPath(hash));
    }
    QCoro::waitFor(s->db->transaction([hashes](DatabaseConnection &c) {
        for (const QString &hash : hashes)
            c.execute(QStringLiteral("INSERT INTO images (id, created_at, updated_at, owner_type, owner_id, hash, kind) "
                                     "VALUES (?, 0, 0, 'edition', 'new', ?, 'front')"),
                      {QStringLiteral("new-") + hash, hash});
    }));
    return s;
}

int freshCovers()
{
    return bench::smokeRun() ? 5 : 500;
}

int storedCovers()
{
    return bench::smokeRun() ? 50 : 5000;
}

void BM_DecodeNewCovers(benchmark::State &state)
{
    const std::unique_ptr<IndexerStore> s = indexerStore(0, freshCovers());
    for (auto _ : state)
        for (const QString &file : s->freshFiles)
            benchmark::DoNotOptimize(host::loadImage(file).data);
    state.counters["covers"] = double(s->freshFiles.size());
}

void BM_IndexerRun(benchmark::State &state)
{
    registerVision();
    QuorVision::forgetCapabilities();
    int saved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<IndexerStore> s = indexerStore(storedCovers(), freshCovers());
        auto matcher = std::make_shared<CollectionMatcher>(s->db, s->repository);
        FeatureIndexer indexer(matcher, std::make_shared<PlatformVisionService>(), s->images);
        state.ResumeTiming();
        saved = QCoro::waitFor(indexer.run());
    }
    state.counters["saved"] = saved;
    if (saved != 2 * freshCovers())
        state.SkipWithError("not every new cover was indexed");
}

void once(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (bench::smokeRun())
        b->Iterations(1);
}

void collectionSizes(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    bench::sizes(b, {5000, 50000});
}

} // namespace

BENCHMARK(BM_DecodePhoto)->Apply(once);
BENCHMARK(BM_ProcessPhoto)->Apply(once);
BENCHMARK(BM_ReadCoverRows)->Apply(collectionSizes);
BENCHMARK(BM_FindMatches)->Apply(collectionSizes);
BENCHMARK(BM_FindMatchesAfterAChange)->Apply(collectionSizes);
BENCHMARK(BM_DecodeNewCovers)->Apply(once)->Iterations(1);
BENCHMARK(BM_IndexerRun)->Apply(once)->Iterations(1);

QUORVALE_BENCHMARK_MAIN();
