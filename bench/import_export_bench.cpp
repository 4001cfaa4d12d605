// Backups, restores, exports and the CSV import on the synthetic collection with covers on disk.
// Backup beside the zip tool writing the same files with the same methods (target within 1.3x);
// restore into a fresh installation with the time of each part (target under 30 s); the collection
// CSV (under 1.5 s) and the JSON document (under 3 s) beside one read of the rows they list;
// 5,000 imported lines beside the same additions made directly (within 1.2x).
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_store.h"
#include "services/import_export/csv_writer.h"
#include "services/import_export/import_export_service.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

using namespace quorvale;

namespace {

// One installation over a database file: its writer, repositories, image store and service.
struct Home {
    // The members share one database and one writer. The repositories and the service are built on
    // the same two objects, so what one of them writes the others read without a second connection
    // being opened here.
    Home(const QString &database, const QString &imageRoot, const QString &deviceId)
        : db(AppDatabase::open(database)),
          writer(std::make_shared<SyncWriter>(std::make_shared<HlcClock>(deviceId), db, deviceId)),
          collection(std::make_shared<CollectionRepository>(db, *writer)),
          shelves(std::make_shared<ShelfRepository>(*db, *writer)), images(std::make_shared<ImageStore>(imageRoot)),
          service(db, writer, collection, shelves, images)
    {
        // A constructor cannot co_await, so it blocks here until the load has finished. No caller
        // gets a Home whose writer is still loading.
        QCoro::waitFor(writer->loadSeen());
    }

    // Members are initialised in this order, whatever the initialiser list says. The writer needs
    // db, the repositories need both, and the service needs all of them, so it stays last.
    // Destruction runs in reverse, which takes the service down before the objects it was given.
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<SyncWriter> writer;
    std::shared_ptr<CollectionRepository> collection;
    std::shared_ptr<ShelfRepository> shelves;
    std::shared_ptr<ImageStore> images;
    ImportExportService service;
};

int coversFor(int copies)
{
    // One copy in 25 gets a real cover, up to 2000: 500 copies give 20 covers, and 50,000 give
    // exactly 2000, where the cap begins. Fewer than 25 copies give none.
    return std::min(2000, copies / 25);
}

// A cover of some tens of kilobytes, different for every n.
QByteArray coverBytes(int n)
{
    QImage image(400, 400, QImage::Format_RGB32);
    // Seeding with n alone makes the pictures repeatable, and different seeds keep their hashes,
    // and so their file names, apart.
    QRandomGenerator random(quint32(n) + 1);
    image.fill(QColor::fromRgb(random.generate()));
    QPainter painter(&image);
    // The overlapping rectangles give the JPEG edges to encode; a plain fill would shrink to
    // almost nothing. Sides run from 20 to 139 pixels, and what reaches past the 400-pixel edge is
    // clipped.
    for (int i = 0; i < 60; ++i)
        painter.fillRect(int(random.bounded(400)), int(random.bounded(400)), 20 + int(random.bounded(120)),
                         20 + int(random.bounded(120)), QColor::fromRgb(random.generate()));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// The synthetic collection of one size copied into its own file, with the first covers as real
// image files whose names are their hashes. Built once per size.
struct Library {
    // Declared before home so that it is destroyed after it: the database is closed before its
    // folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<Home> home;
    int covers = 0;
    // Only builds the path. The file is there once library() has returned, since its last step
    // writes the backup.
    QString archive() const { return dir.filePath(QStringLiteral("backup.zip")); }
};

// Callers fetch the library before their timing loop, so the costly first build is not measured.
// All benchmarks of one size share the same instance, including the changes that earlier ones made
// to it.
Library &library(int copies)
{
    static std::map<int, std::unique_ptr<Library>> built;
    // Looking up a new size inserts a null pointer, which is the sign that it has yet to be built.
    // The Library lives on the heap, so references handed out earlier stay valid when another size
    // is added.
    std::unique_ptr<Library> &entry = built[copies];
    if (entry)
        return *entry;
    entry = std::make_unique<Library>();
    bench::SyntheticDatabase &base = bench::syntheticDatabase(copies);
    const QString database = entry->dir.filePath(QStringLiteral("home.sqlite"));
    // VACUUM INTO writes a compact copy to a new file. The hash updates below and the later
    // imports change this copy and leave the shared synthetic database as it was.
    QCoro::waitFor(base.db->execute(QStringLiteral("VACUUM INTO ?"), {database}));
    entry->home = std::make_unique<Home>(database, entry->dir.filePath(QStringLiteral("images")), QStringLiteral("home"));
    Home &home = *entry->home;
    entry->covers = coversFor(copies);
    // The order by id gives the same images the same covers on each build. There may be fewer rows
    // than asked for, so the loop goes by rows.size().
    const auto rows = QCoro::waitFor(home.db->select(QStringLiteral("SELECT id FROM images ORDER BY id LIMIT ?"), {entry->covers}));
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray bytes = coverBytes(i);
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        QCoro::waitFor(home.images->put(hash, bytes));
        // The row must carry the hash the file was stored under, or the database and the image
        // store would no longer point at the same cover.
        QCoro::waitFor(home.db->execute(QStringLiteral("UPDATE images SET hash = ? WHERE id = ?"), {hash, rows[i].at(0)}));
    }
    // Done before the backup, so the archive that BM_Restore reads holds the recalculated
    // positions too.
    QCoro::waitFor(CompartmentPositions::of(*home.writer)->recalculate());
    QCoro::waitFor(home.service.createBackup(entry->archive(), entry->dir.path()));
    return *entry;
}

void BM_Backup(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    QTemporaryDir out;
    for (auto _ : state) {
        // Each round writes to the same name, so the folder holds one archive at the end, and its
        // size is the one reported below.
        const BackupManifest manifest = QCoro::waitFor(lib.home->service.createBackup(out.filePath(QStringLiteral("b.zip")), out.path()));
        state.counters["images"] = manifest.images;
    }
    state.counters["MB"] = double(QFileInfo(out.filePath(QStringLiteral("b.zip"))).size()) / 1e6;
}

// Baseline: the zip tool writing the same manifest and database copy deflated and the same cover
// files stored, from a folder laid out like the archive.
void BM_ZipToolSameFiles(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("no zip tool");
        return;
    }
    QTemporaryDir layout;
    QDir(layout.path()).mkpath(QStringLiteral("images"));
    QFile::copy(lib.dir.filePath(QStringLiteral("home.sqlite")), layout.filePath(QStringLiteral("quorvale.sqlite")));
    QFile manifest(layout.filePath(QStringLiteral("manifest.json")));
    manifest.open(QIODevice::WriteOnly);
    // This text is the same for both sizes, so its image count does not follow the collection. The
    // zip tool only compresses the bytes.
    manifest.write(R"({"app":"Quorvale","format":1,"createdAt":"2026-01-01T00:00:00.000Z","schemaVersion":7,"images":2000})");
    manifest.close();
    QStringList images;
    // The store keeps its files one folder down, while the archive has them directly under
    // images/, so the loop flattens the two levels.
    for (const QFileInfo &blob : QDir(lib.dir.filePath(QStringLiteral("images/blobs"))).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QFileInfo &file : QDir(blob.filePath()).entryInfoList(QDir::Files)) {
            // Links spare a second copy of the covers. The zip tool follows symbolic links by
            // default and stores the contents of the file they lead to.
            QFile::link(file.filePath(), layout.filePath(QStringLiteral("images/") + file.fileName()));
            images.append(QStringLiteral("images/") + file.fileName());
        }
    }
    const QString archive = layout.filePath(QStringLiteral("out.zip"));
    for (auto _ : state) {
        // The zip tool updates an archive that already exists, so without this the later rounds
        // would measure an update instead of a fresh write.
        QFile::remove(archive);
        QProcess deflated;
        // Running inside the layout folder makes the relative names given below the entry names in
        // the archive.
        deflated.setWorkingDirectory(layout.path());
        deflated.start(zip, {QStringLiteral("-q"), archive, QStringLiteral("manifest.json"), QStringLiteral("quorvale.sqlite")});
        // -1 lifts the default limit of 30 seconds, which a large database could exceed.
        deflated.waitForFinished(-1);
        if (!images.isEmpty()) {
            QProcess stored;
            stored.setWorkingDirectory(layout.path());
            // A second run adds to the same archive, because -0 (store without compressing)
            // applies to all files of one call. JPEGs would hardly shrink anyway.
            stored.start(zip, QStringList{QStringLiteral("-q0"), archive} + images);
            stored.waitForFinished(-1);
        }
    }
    state.counters["images"] = double(images.size());
}

void BM_Restore(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    // Seconds per part, summed over all rounds and divided by their number at the end.
    std::map<QString, double> parts;
    for (auto _ : state) {
        // The time of the call alone: making the fresh installation and removing it afterwards
        // (its database and every restored image) are no part of a restore.
        QTemporaryDir fresh;
        auto target = std::make_unique<Home>(fresh.filePath(QStringLiteral("fresh.sqlite")), fresh.filePath(QStringLiteral("images")),
                                             QStringLiteral("fresh"));
        QElapsedTimer whole;
        QElapsedTimer clock;
        QString current = QStringLiteral("start");
        RestoreObserver observer;
        // A part is only announced when it starts, so each call closes the one before: it books
        // the elapsed time under the old name, then switches the name and restarts the clock. Time
        // before the first announcement goes to "start".
        observer.partStarted = [&](const QString &part) {
            parts[current] += double(clock.nsecsElapsed()) / 1e9;
            current = part;
            clock.start();
        };
        whole.start();
        clock.start();
        QCoro::waitFor(target->service.restoreBackup(lib.archive(), fresh.path(), observer));
        // No further announcement ends the last part, so its time is added here.
        parts[current] += double(clock.nsecsElapsed()) / 1e9;
        // The benchmark is registered with manual time, so this value is what gets reported; the
        // counters above only split it up.
        state.SetIterationTime(double(whole.nsecsElapsed()) / 1e9);
        target.reset();
    }
    for (const auto &[part, seconds] : parts)
        state.counters[(part + QStringLiteral("_s")).toStdString()] = seconds / double(state.iterations());
}

void BM_ExportCollectionCsv(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    // The localisation is state of the whole process. Fixing it to English keeps the machine's
    // language from influencing the run.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    qsizetype size = 0;
    for (auto _ : state)
        size = QCoro::waitFor(lib.home->service.exportCsv()).size();
    state.counters["chars"] = double(size);
}

void BM_ExportJson(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state)
        size = QCoro::waitFor(lib.home->service.exportJson()).size();
    state.counters["chars"] = double(size);
}

// Baseline: one read of every live copy with its edition and release.
void BM_ReadCopyRows(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    // The inner joins leave out a copy that lacks its edition or release, and SELECT * fetches all
    // columns of the three tables.
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(lib.home->db->select(QStringLiteral(
            "SELECT * FROM copies c JOIN editions e ON e.id = c.edition_id JOIN releases r ON r.id = e.release_id "
            "WHERE c.deleted = 0"))));
}

// Fewer under ctest, where the run only proves the program still works.
const int importedLines = bench::smokeRun() ? 50 : 5000;

// The lines of a list another tool wrote: title, artist, format, year, label, catalogue number,
// shelf and compartment of the synthetic collection.
QString importText(Library &lib, int first)
{
    const auto places = QCoro::waitFor(lib.home->db->select(QStringLiteral(
        "SELECT s.name, c.name FROM compartments c JOIN shelves s ON s.id = c.shelf_id WHERE c.deleted = 0 ORDER BY c.id")));
    QList<QStringList> rows{{QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Format"), QStringLiteral("Year"),
                             QStringLiteral("Label"), QStringLiteral("Catalog#"), QStringLiteral("Shelf"), QStringLiteral("Compartment")}};
    for (int n = first; n < first + importedLines; ++n) {
        const MetadataRelease release = bench::syntheticRelease(n);
        const SqlRow &place = places.at(n % places.size());
        // Absent values still fill their column, a missing year as 0 and the other optional ones
        // as empty text, so the cells stay under their headings.
        rows.append({release.title, release.artists.value(0).name, QStringLiteral("LP"), QString::number(release.year.value_or(0)),
                     release.label.value_or(QString()), release.catalogNumber.value_or(QString()), place.at(0).toString(),
                     place.at(1).toString()});
    }
    return CsvWriter::write(rows);
}

void BM_ImportCsvLines(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    // Static, so the numbers run on across rounds and sizes and no line is imported twice: the
    // first full round takes 1,000,000 to 1,004,999, the next starts at 1,005,000. The direct
    // additions start at 2,000,000, which leaves room for 200 full rounds.
    static int next = 1'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = importText(lib, next);
        next += importedLines;
        state.ResumeTiming();
        // The imported copies stay in the shared library, so it grows with each round.
        const ImportReport report = QCoro::waitFor(lib.home->service.importCsv(text));
        state.counters["imported"] = report.imported;
    }
}

// Baseline: the same additions through addToCollection, in the same compartments, deferred alike.
void BM_AddSameCopiesDirectly(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    static int next = 2'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const auto places = QCoro::waitFor(lib.home->db->select(QStringLiteral(
            "SELECT id FROM compartments WHERE deleted = 0 ORDER BY id")));
        QList<std::pair<MetadataRelease, CopyDraft>> additions;
        for (int n = next; n < next + importedLines; ++n) {
            MetadataRelease release = bench::syntheticRelease(n);
            release.source = MetadataSource::manual;
            // The CSV has no column for tracks, so they are dropped here to keep the two workloads
            // alike.
            release.tracks.clear();
            CopyDraft draft;
            draft.compartmentId = places.at(n % places.size()).at(0).toString();
            additions.append({release, draft});
        }
        next += importedLines;
        state.ResumeTiming();
        Home &home = *lib.home;
        // The lambda is a coroutine that captures by reference. That holds because waitFor blocks
        // within this same statement, so home, additions and the lambda itself outlive its last
        // step.
        QCoro::waitFor(CompartmentPositions::of(*home.writer)->deferred([&home, &additions]() -> QCoro::Task<void> {
            for (const auto &[release, draft] : additions) {
                // Each addition is awaited before the next begins, so they run strictly one after
                // another.
                auto adding = home.collection->addToCollection(release, draft);
                co_await std::move(adding);
            }
        }));
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {500, 50000});
    // Three fixed rounds replace the library's own choice, which would repeat until its minimum
    // time is reached.
    if (!bench::smokeRun())
        b->Iterations(3);
}

} // namespace

// Wall-clock time is used because the processor time of the benchmark's thread would miss work
// done elsewhere, such as in the zip tool's own process.
BENCHMARK(BM_Backup)->Apply(sizes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipToolSameFiles)->Apply(sizes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Restore)->Apply(sizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCollectionCsv)->Apply(sizes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJson)->Apply(sizes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCopyRows)->Apply(sizes)->UseRealTime()->Unit(benchmark::kMillisecond);
// One round only, since a second would import into a collection already enlarged by the first. The
// two benchmarks that add copies are registered last, so in the default order the others measure
// the library before it grows.
BENCHMARK(BM_ImportCsvLines)->Apply([](auto *b) { bench::sizes(b, {500, 50000}); b->Iterations(1); })->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSameCopiesDirectly)->Apply([](auto *b) { bench::sizes(b, {500, 50000}); b->Iterations(1); })->UseRealTime()->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
