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
#include "data/sync/remote_change.h"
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
    // How many copies a placed addition moved on average, once the additions have run.
    std::optional<double> movedPerPlacedAddition;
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

// The rows of one addition written plainly, as the change recorder leaves them: each row, its
// change-log entry with the columns it was given and the stamps, and (once per transaction, as
// the recorder's set-based statement does) a field clock for every column of every entry.
class PlainRecording {
public:
    PlainRecording(DatabaseConnection &db, qint64 now) : _db(db), _now(now)
    {
        _firstEntry = _db.selectValue(QStringLiteral("SELECT COALESCE(MAX(seq), 0) + 1 FROM change_log")).toLongLong();
    }

    template<typename Companion>
    void insert(Companion row)
    {
        row.createdAt = _now;
        row.updatedAt = _now;
        row.deleted = false;
        _db.insert(row);
        ColumnValues fields = row.toColumns();
        fields.removeFirst(); // the id, which the entry names apart
        entry(Companion::Table::name(), row.id.value(), fields);
    }

    void entry(const QString &table, const QString &id, const ColumnValues &fields)
    {
        _db.execute(QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) VALUES (?, ?, ?, ?, '{}')"),
                    {table, id, QString::fromStdString(encodeFields(fields).dump()), stamp()});
    }

    // Moves the copies at `from` and after one place on, as inserting a copy at `from` does.
    void shiftCopies(const QString &compartment, qint64 from)
    {
        _db.execute(QStringLiteral("UPDATE copies SET position = position + 1, updated_at = ?1 "
                                   "WHERE compartment_id = ?2 AND deleted = 0 AND position >= ?3"),
                    {_now, compartment, from});
        _db.execute(QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) "
                                   "SELECT 'copies', id, json_object('position', position, 'updated_at', updated_at), "
                                   "printf('%015d-%05d-bench', ?1, ?2 + row_number() OVER ()), '{}' FROM copies "
                                   "WHERE compartment_id = ?3 AND deleted = 0 AND position > ?4"),
                    {_now, _stamps, compartment, from});
        _stamps += 1000;
    }

    void finish()
    {
        _db.execute(QStringLiteral("INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
                                   "SELECT l.entity, l.row_id, f.key, l.hlc, 'bench', l.seq, l.seen "
                                   "FROM change_log l, json_each(l.fields) f WHERE l.seq >= ? AND true "
                                   "ON CONFLICT (entity, row_id, field) DO UPDATE SET hlc = excluded.hlc, "
                                   "device = excluded.device, seq = excluded.seq, seen = excluded.seen"),
                    {_firstEntry});
        _db.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('sync.highestStamp', ?) "
                                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
                    {stamp()});
    }

private:
    QString stamp() { return QStringLiteral("%1-%2-bench").arg(_now, 15, 10, QLatin1Char('0')).arg(_stamps++, 5, 10, QLatin1Char('0')); }

    DatabaseConnection &_db;
    qint64 _now;
    qint64 _firstEntry = 0;
    int _stamps = 0;
};

// What the change log and the field clocks gained per iteration, from counts taken outside the
// timed loop: shows that an addition and its baseline write the same number of rows. "moved" are
// the entries of copies that changed place (no creation stamp).
class RecordedRows {
public:
    explicit RecordedRows(Collection &c) : _c(c), _before(counts()) {}

    // Reports the rows per iteration; returns the copies moved in all.
    qint64 report(benchmark::State &state) const
    {
        const Counts after = counts();
        const auto perIteration = [](qint64 rows) { return benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations); };
        state.counters["log_rows"] = perIteration(after.entries - _before.entries);
        state.counters["clocks"] = perIteration(after.clocks - _before.clocks);
        state.counters["moved"] = perIteration(after.moved - _before.moved);
        return after.moved - _before.moved;
    }

private:
    struct Counts {
        qint64 entries = 0;
        qint64 clocks = 0;
        qint64 moved = 0;
    };

    Counts counts() const
    {
        return QCoro::waitFor(_c.db->run([](DatabaseConnection &db) {
            const SqlRow row = *db.selectOne(QStringLiteral(
                "SELECT (SELECT COUNT(*) FROM change_log), (SELECT COUNT(*) FROM field_clocks), "
                "(SELECT COUNT(*) FROM change_log WHERE entity = 'copies' AND fields ->> 'created_at' IS NULL "
                "AND fields ->> 'position' IS NOT NULL)"));
            return Counts{row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toLongLong()};
        }));
    }

    Collection &_c;
    Counts _before;
};

// Most copies go into a compartment, which is then renumbered in the same run.
void BM_AddToCollection(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const RecordedRows recorded(c);
    qint64 placed = 0;
    for (auto _ : state) {
        placed += bench::syntheticAddition(c.made, c.nextRelease).draft.compartmentId ? 1 : 0;
        bench::addThroughRepository(*c.repo, c.made, 1, c.nextRelease++);
    }
    state.SetItemsProcessed(state.iterations());
    const qint64 moved = recorded.report(state);
    if (placed > 0)
        c.movedPerPlacedAddition = double(moved) / double(placed);
}

// The same without a compartment: the finding and creating alone.
void BM_AddToCollectionUnplaced(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const RecordedRows recorded(c);
    for (auto _ : state)
        bench::addThroughRepository(*c.repo, c.made, 1, c.nextRelease++, 20240601, false);
    state.SetItemsProcessed(state.iterations());
    recorded.report(state);
}

// Baseline: the rows a placed addition writes (artists, release, credits, edition, eight tracks,
// cover and its features, the copy in the same compartment as the addition's, the copies after it
// moved one place on, each row's change-log entry, the field clocks of every entry, the search
// document and the recorded stamp), with random ids as the additions have, written with plain
// statements, one transaction each: no lookups, no sorting, no reading back.
void BM_PlainInsertsOfAnAddition(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    const RecordedRows recorded(c);
    static int next = 5'000'000;
    double owed = 0; // copies to move, carried over so that the average follows the additions'
    for (auto _ : state) {
        const int n = next++;
        const MetadataRelease release = bench::syntheticRelease(n);
        const bench::SyntheticAddition addition = bench::syntheticAddition(c.made, n);
        std::optional<qint64> moving;
        if (c.movedPerPlacedAddition && addition.draft.compartmentId) {
            owed += *c.movedPerPlacedAddition;
            moving = qint64(owed);
            owed -= double(*moving);
        }
        QCoro::waitFor(c.db->transaction([n, moving, &release, &addition](DatabaseConnection &db) {
            PlainRecording plain(db, 1'700'000'000'000 + n);
            const QString releaseId = newId();
            const QString editionId = newId();
            ReleasesCompanion releaseRow = ReleasesCompanion::insert(releaseId, 0, 0, release.title);
            releaseRow.titleNorm = normalizeText(release.title);
            releaseRow.artistDisplay = release.artistDisplay();
            releaseRow.artistNorm = normalizeName(release.artistDisplay());
            releaseRow.originalYear = release.year ? std::optional<qint64>(*release.year) : std::nullopt;
            releaseRow.genres = release.genres;
            releaseRow.styles = release.styles;
            releaseRow.discogsMasterId = release.discogsMasterId;
            releaseRow.mbReleaseGroupId = release.mbReleaseGroupId;
            plain.insert(releaseRow);
            for (int a = 0; a < release.artists.size(); ++a) {
                ArtistsCompanion artist = ArtistsCompanion::insert(newId(), 0, 0, release.artists[a].name);
                artist.nameNorm = normalizeName(release.artists[a].name);
                artist.sortName = release.artists[a].sortName;
                artist.discogsId = release.artists[a].discogsId;
                artist.mbid = release.artists[a].mbid;
                plain.insert(artist);
                ReleaseArtistsCompanion credit = ReleaseArtistsCompanion::insert(newId(), 0, 0, releaseId, artist.id.value());
                credit.position = qint64(a);
                credit.joinPhrase = release.artists[a].joinPhrase;
                plain.insert(credit);
            }
            plain.insert(CatalogueAdditions::editionCompanion(editionId, releaseId, release, true));
            QStringList words{release.artistDisplay(), release.title, release.label.value_or(QString()),
                              release.catalogNumber.value_or(QString()), release.barcode.value_or(QString()),
                              QString::number(release.year.value_or(0)), release.genres.join(QLatin1Char(' ')),
                              QString::number(release.discogsReleaseId.value_or(0))};
            for (int t = 0; t < release.tracks.size(); ++t) {
                const TrackInfo &info = release.tracks[t];
                TracksCompanion track = TracksCompanion::insert(newId(), 0, 0, editionId, t, info.title);
                track.position = info.position;
                track.artist = info.artist;
                track.durationSec = info.durationSec ? std::optional<qint64>(*info.durationSec) : std::nullopt;
                plain.insert(track);
                words.append(info.title);
            }
            const StoredImage &cover = addition.cover;
            ImagesCompanion image = ImagesCompanion::insert(newId(), 0, 0, QStringLiteral("edition"), editionId, cover.hash);
            image.kind = storedCode(cover.kind);
            image.width = qint64(cover.width);
            image.height = qint64(cover.height);
            image.source = storedCode(cover.source);
            image.sortOrder = qint64(0);
            plain.insert(image);
            ImageFeaturesCompanion features = ImageFeaturesCompanion::insert(cover.hash);
            features.dhash = std::optional<qint64>(cover.dhash);
            db.insertOrUpdate(features);
            CopiesCompanion copy = CatalogueAdditions::copyColumns(newId(), addition.draft);
            copy.editionId = editionId;
            if (const std::optional<QString> &compartment = addition.draft.compartmentId) {
                // Where the new copy goes among the others: so that as many move as moved for the
                // additions of this run, or anywhere when they have not run.
                const qint64 held = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM copies WHERE compartment_id = ? AND deleted = 0"),
                                                   {*compartment})
                                        .toLongLong();
                const qint64 position = moving ? std::max<qint64>(1, held + 1 - *moving)
                                               : 1 + qint64((std::uint32_t(n) * 2654435761u) % std::uint32_t(held + 1));
                plain.shiftCopies(*compartment, position);
                copy.position = position;
                words.append(db.selectValue(QStringLiteral("SELECT name FROM compartments WHERE id = ?"), {*compartment}).toString());
            }
            plain.insert(copy);
            db.execute(QStringLiteral("INSERT INTO search_index (edition_id, body) VALUES (?, ?)"),
                       {editionId, normalizeText(words.join(QLatin1Char(' ')))}, {QStringLiteral("search_index")});
            plain.finish();
        }));
    }
    state.SetItemsProcessed(state.iterations());
    recorded.report(state);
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
