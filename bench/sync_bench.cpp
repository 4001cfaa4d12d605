// Sync runs against a local lighttpd with WebDAV, on a collection built as the application builds
// it: every copy added through the repository, most into a compartment that is then renumbered, so
// the change log holds what a user's log holds (its size is reported as log_entries). The pull
// also runs over the history of the generated collection the other benchmarks start from (the
// synthetic rows with the one change each that recording their creation leaves: FirstPullGenerated,
// PlainUpsertsGenerated), whose size at 50,000 copies is the one the pull's time target names.
//
// Targets: the first push sends the whole log within 5x of curl putting the same change files on the
// same server (CurlPush; FirstPush reports the sending step as sending_ms); the first pull into an
// empty database within 5x of the same changes written as plain upserts (PlainUpserts; FirstPull
// reports the receiving step as receiving_ms) and within 1.25x of applying them through
// SyncWriter.applyRemote directly, and within 30 s for the generated history at 50,000 copies; 1,000 covers up and down within 2.5x of curl moving the same files
// to and from the same server; an incremental run (100 changes out, 100 in, 50,000 image names
// listed) under 1.5 s. The run of FirstPush also checks the collection's placeholder covers, which
// match no name, so its whole time is more than the push. curl stores the files it
// receives and nothing more; a run also checks each image's digest and makes its thumbnail, so
// TransfersDown gives the run's downloads alone beside it. curl puts each file straight under its
// name; a run puts it under a temporary name and moves it there, so CurlUpMoved gives curl making
// the same two requests per file.
#include "core/gzip.h"
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/merge_settings.h"
#include "data/sync/remote_merge.h"
#include "data/sync/sync_writer.h"
#include "services/images/content_file.h"
#include "services/images/image_codec.h"
#include "services/images/image_hash.h"
#include "services/images/image_store.h"
#include "services/sync/sync_engine.h"
#include "services/sync/sync_storage.h"
#include "services/sync/transfer_queue.h"
#include "services/sync/webdav_transport.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"
#include "support/webdav_server.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>

using namespace quorvale;

namespace {

constexpr int kCovers = 1000;
constexpr int kIncrementalChanges = 100;

// The lighttpd all benchmarks share, with a new empty collection on demand.
struct Server {
    test::WebDavServer dav;
    std::shared_ptr<QNetworkAccessManager> client = std::make_shared<QNetworkAccessManager>();
    int collections = 0;

    QString freshCollection()
    {
        const QString name = QStringLiteral("c%1").arg(++collections);
        QDir().mkpath(dav.folder(name));
        return name;
    }
    std::shared_ptr<SyncTransport> transport(const QString &collection)
    {
        return std::make_shared<WebDavTransport>(dav.url(collection), client, test::WebDavServer::password,
                                                 test::WebDavServer::user);
    }
};

Server &server()
{
    static Server shared;
    return shared;
}

// Copies a folder's contents into another, keeping the tree (tens of thousands of small files: cp
// does it in one process).
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to});
}

// One device: its own database and writer; its image folder its own unless one is shared.
struct Device {
    QTemporaryDir dir;
    QString id;
    std::shared_ptr<AppDatabase> db;
    std::shared_ptr<HlcClock> clock;
    std::unique_ptr<SyncWriter> writer;
    ImageStore images;

    // `seed`, when given, is a prepared home (database and images) copied in before the database opens.
    explicit Device(QString deviceId, const QString &imageFolder = {}, const QString &seed = {})
        : id(std::move(deviceId)), db(openSeeded(dir, seed)),
          clock(std::make_shared<HlcClock>(id)), writer(std::make_unique<SyncWriter>(clock, db, id)),
          images(imageFolder.isEmpty() ? dir.filePath(QStringLiteral("images")) : imageFolder)
    {
        QCoro::waitFor(writer->loadSeen());
    }

    static std::shared_ptr<AppDatabase> openSeeded(const QTemporaryDir &dir, const QString &seed)
    {
        if (!seed.isEmpty())
            copyFolder(seed, dir.path());
        return AppDatabase::open(dir.filePath(QStringLiteral("quorvale.sqlite")));
    }

    // `phases`, when given, gets the milliseconds each step of the run took, in order.
    SyncReport sync(const QString &collection, QList<qint64> *phases = nullptr)
    {
        SyncEngine engine(*writer, server().transport(collection), images, id);
        QElapsedTimer clock;
        clock.start();
        const SyncEngine::StepCallback step = [&](const QString &) {
            if (phases)
                phases->append(clock.restart());
        };
        SyncReport report = QCoro::waitFor(engine.sync(step));
        if (phases)
            phases->append(clock.elapsed());
        return report;
    }
    qint64 count(const QString &sql) { return QCoro::waitFor(db->select(sql)).value(0).at(0).toLongLong(); }
};

// Files named like images, for collections whose covers only need to exist.
void placeholderImages(const QStringList &hashes, const std::function<QString(const QString &)> &pathOf)
{
    for (const QString &hash : hashes) {
        const QString path = pathOf(hash);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("cover");
    }
}

QStringList referencedHashes(Device &device)
{
    QStringList hashes;
    for (const SqlRow &row : QCoro::waitFor(device.db->select(QStringLiteral("SELECT hash FROM images WHERE deleted = 0"))))
        hashes.append(row.at(0).toString());
    return hashes;
}

// The schema version stays while tables and indexes change their storage shape, so a kept home is
// named by the statements that make a new file as well: one made under another shape is never reused.
QString schemaFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TableInfo *table : AppDatabase::allTables())
        hash.addData(table->createStatement().toUtf8());
    for (const IndexInfo &index : GeneratedSchema::allIndexes())
        hash.addData(index.createStatement().toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// Building a large collection through the repository takes many minutes, so once built it is kept
// under the temporary folder, by size and schema, and later processes start from a copy of it: the
// source's home and the storage it pushed into, taken together after the push.
// How a collection's history was made: each copy added through the repository, or the generated
// rows with the change that recording each row's creation leaves.
enum class History { added, generated };

struct PreparedHome {
    QString root;

    PreparedHome(int copies, History history)
        : root(QDir::temp().filePath(QStringLiteral("quorvale-sync-bench/schema%1-%2-copies%3%4")
                                         .arg(AppDatabase::schemaVersion())
                                         .arg(schemaFingerprint())
                                         .arg(copies)
                                         .arg(history == History::generated ? QStringLiteral("-generated") : QString())))
    {
    }
    QString source() const { return root + QStringLiteral("/source"); }
    QString storage() const { return root + QStringLiteral("/storage"); }
    QString readyMarker() const { return root + QStringLiteral("/ready"); }
    bool ready() const { return QFileInfo::exists(readyMarker()); }

    // The log size is kept beside the copies, written last: a half-written home is never used.
    qint64 logEntries() const
    {
        QFile file(readyMarker());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toLongLong() : 0;
    }
    void keep(Device &source, const QString &storage, qint64 logEntries) const
    {
        QDir(root).removeRecursively();
        QCoro::waitFor(source.db->select(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        copyFolder(source.dir.path(), this->source());
        copyFolder(storage, this->storage());
        QFile file(readyMarker());
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(logEntries));
    }
};

// A source device holding `copies` copies added through the repository, with its covers stored,
// and a storage into which its whole log was pushed once, with every cover.
struct Collection {
    PreparedHome home;
    Device source;
    QString pushed;
    QStringList covers;
    qint64 logEntries = 0;
    Device other{QStringLiteral("bench0other00000")}; // writes the changes an incremental run receives
    int rounds = 0;
    QStringList releaseIds; // what the incremental runs edit
    QStringList copyIds;

    Collection(int copies, History history)
        : home(copies, history), source(QStringLiteral("bench0source0000"), {}, home.ready() ? home.source() : QString())
    {
        pushed = server().freshCollection();
        if (home.ready()) {
            copyFolder(home.storage(), server().dav.folder(pushed));
            logEntries = home.logEntries();
        } else {
            if (history == History::generated)
                generate(copies);
            else
                add(copies);
            pushAndKeep();
        }
        releaseIds = firstIds(QStringLiteral("releases"));
        copyIds = firstIds(QStringLiteral("copies"));
        covers = referencedHashes(source);
    }

    QStringList firstIds(const QString &table)
    {
        QStringList ids;
        for (const SqlRow &row : QCoro::waitFor(source.db->select(QStringLiteral("SELECT id FROM %1 ORDER BY id LIMIT ?").arg(table),
                                                                   {kIncrementalChanges})))
            ids.append(row.at(0).toString());
        return ids;
    }

    void generate(int copies)
    {
        QCoro::waitFor(source.db->run([copies, device = source.id](DatabaseConnection &c) {
            bench::fillSyntheticCollection(c, copies);
            bench::addRecordedHistory(c, device);
        }));
    }

    void add(int copies)
    {
        bench::SyntheticCollection made;
        made.shelves = std::max(1, copies / 2500);
        made.compartments = made.shelves * 20;
        QCoro::waitFor(source.writer->run([&](SyncTransaction &t) {
            for (int s = 0; s < made.shelves; ++s) {
                const QString shelf = QStringLiteral("shelf-%1").arg(s, 6, 10, QLatin1Char('0'));
                t.writeFields(QStringLiteral("shelves"), shelf, {{QStringLiteral("name"), QStringLiteral("Shelf %1").arg(s)}});
                for (int k = 0; k < 20; ++k)
                    t.writeFields(QStringLiteral("compartments"),
                                  QStringLiteral("compartment-%1").arg(s * 20 + k, 6, 10, QLatin1Char('0')),
                                  {{QStringLiteral("shelf_id"), shelf}, {QStringLiteral("name"), QString::number(k + 1)},
                                   {QStringLiteral("sort_order"), k}});
            }
        }));
        CollectionRepository repository(source.db, *source.writer);
        bench::addThroughRepository(repository, made, copies);
    }

    void pushAndKeep()
    {
        logEntries = source.count(QStringLiteral("SELECT COUNT(*) FROM change_log"));
        const QStringList hashes = referencedHashes(source);
        placeholderImages(hashes, [this](const QString &hash) { return source.images.blobPath(hash); });
        placeholderImages(hashes, [this](const QString &hash) {
            return server().dav.folder(pushed) + QLatin1Char('/') + SyncStorage::blobPath(hash);
        });
        source.sync(pushed);
        home.keep(source, server().dav.folder(pushed), logEntries);
    }
};

Collection &collection(int copies, History history = History::added)
{
    static std::map<std::pair<int, History>, std::unique_ptr<Collection>> built;
    std::unique_ptr<Collection> &entry = built[{copies, history}];
    if (!entry)
        entry = std::make_unique<Collection>(copies, history);
    return *entry;
}

void curl(const QStringList &config, int atOnce);

bool serverMissing(benchmark::State &state)
{
    if (server().dav.running())
        return false;
    state.SkipWithError(server().dav.problem().toStdString().c_str());
    return true;
}

void BM_FirstPush(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Collection &c = collection(int(state.range(0)));
    int pushed = 0;
    QList<qint64> phases;
    for (auto _ : state) {
        state.PauseTiming();
        const QString storage = server().freshCollection();
        placeholderImages(c.covers, [&](const QString &hash) {
            return server().dav.folder(storage) + QLatin1Char('/') + SyncStorage::blobPath(hash);
        });
        // A device that never pushed: every file it writes moves its pushed mark.
        QCoro::waitFor(c.source.db->setSetting(QStringLiteral("sync.lastPushedSeq"), std::nullopt));
        state.ResumeTiming();
        phases.clear();
        pushed = c.source.sync(storage, &phases).pushed;
    }
    state.counters["log_entries"] = double(c.logEntries);
    state.counters["pushed"] = pushed;
    // The sending of the changes alone, beside the curl baseline.
    state.counters["sending_ms"] = double(phases.value(3));
    // The check of the placeholder covers, most of the rest of the run.
    state.counters["images_ms"] = double(phases.value(2));
}

void firstPull(benchmark::State &state, History history)
{
    if (serverMissing(state))
        return;
    Collection &c = collection(int(state.range(0)), history);
    int pulled = 0;
    QList<qint64> phases;
    for (auto _ : state) {
        state.PauseTiming();
        // The covers are there already: the run's work is the merge.
        auto device = std::make_unique<Device>(QStringLiteral("bench0puller0000"), c.source.images.root());
        state.ResumeTiming();
        phases.clear();
        pulled = device->sync(c.pushed, &phases).pulled;
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["log_entries"] = double(c.logEntries);
    state.counters["pulled"] = pulled;
    // The receiving of the changes alone, beside the plain upserts.
    state.counters["receiving_ms"] = double(phases.value(4));
}

void BM_FirstPull(benchmark::State &state)
{
    firstPull(state, History::added);
}

void BM_FirstPullGenerated(benchmark::State &state)
{
    firstPull(state, History::generated);
}

// The source's whole change log as a receiving device decodes it, in order.
QList<RemoteChange> decodedHistory(Collection &c)
{
    QList<RemoteChange> changes;
    for (const ChangeLogRow &row : QCoro::waitFor(c.source.db->run([](DatabaseConnection &connection) {
             return connection.selectRows<ChangeLogTable>(QStringLiteral("ORDER BY seq"));
         })))
        changes.append(RemoteChange::fromJson(c.source.id, SyncStorage::changeEntry(row)));
    return changes;
}

// Baseline: the source's changes, already decoded and sorted, merged in transactions of 1,000.
void BM_ApplyDirectly(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    static std::map<int, QList<RemoteChange>> decoded;
    QList<RemoteChange> &changes = decoded[int(state.range(0))];
    if (changes.isEmpty())
        changes = decodedHistory(c);
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(QStringLiteral("bench0puller0000"), c.source.images.root());
        state.ResumeTiming();
        // With the connection settings the engine merges under.
        const MergeSettings::Previous previous = QCoro::waitFor(device->db->run(&MergeSettings::widen));
        for (qsizetype start = 0; start < changes.size(); start += SyncEngine::applyChunk) {
            auto apply = [slice = changes.mid(start, SyncEngine::applyChunk)](SyncTransaction &t) {
                for (const RemoteChange &change : slice)
                    t.applyRemote(change);
            };
            QCoro::waitFor(device->writer->run(std::move(apply)));
        }
        QCoro::waitFor(device->db->run([previous](DatabaseConnection &db) { MergeSettings::restore(db, previous); }));
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["applied"] = double(changes.size());
}

// Baseline of the first pull: the fields of every change written into its row by one plain upsert
// each (a new row's required columns filled, as a merge fills them), prepared once per shape, in
// transactions of 1,000: no stamps compared, no field clocks, no index.
void plainUpserts(benchmark::State &state, History history)
{
    Collection &c = collection(int(state.range(0)), history);
    const QList<RemoteChange> changes = decodedHistory(c);
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(QStringLiteral("bench0puller0000"), c.source.images.root());
        state.ResumeTiming();
        for (qsizetype start = 0; start < changes.size(); start += SyncEngine::applyChunk) {
            auto upsert = [slice = changes.mid(start, SyncEngine::applyChunk)](DatabaseConnection &db) {
                QHash<QString, QString> statements; // by table and column list
                for (const RemoteChange &change : slice) {
                    const TableInfo &table = *AppDatabase::tableInfo(change.entity);
                    QStringList columns{QStringLiteral("id")};
                    QVariantList args{change.row};
                    QStringList updates;
                    for (const auto &[name, value] : change.fields) {
                        columns.append(quoteIdentifier(name));
                        args.append(value);
                        updates.append(quoteIdentifier(name) + QStringLiteral(" = excluded.") + quoteIdentifier(name));
                    }
                    for (const ColumnInfo &column : table.columns()) {
                        if (column.requiredOnInsert() && column.name != QLatin1String("id")
                            && !columns.contains(quoteIdentifier(column.name))) {
                            columns.append(quoteIdentifier(column.name));
                            args.append(columnFiller(column.type));
                        }
                    }
                    const QString key = change.entity + QLatin1Char(':') + columns.join(QLatin1Char(','));
                    QString &sql = statements[key];
                    if (sql.isEmpty())
                        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (id) DO UPDATE SET %4")
                                  .arg(quoteIdentifier(change.entity), columns.join(QStringLiteral(", ")),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                                       updates.join(QStringLiteral(", ")));
                    db.execute(sql, args, table);
                }
            };
            QCoro::waitFor(device->db->transaction(std::move(upsert)));
        }
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["upserts"] = double(changes.size());
}

void BM_PlainUpserts(benchmark::State &state)
{
    plainUpserts(state, History::added);
}

void BM_PlainUpsertsGenerated(benchmark::State &state)
{
    plainUpserts(state, History::generated);
}

// Baseline of the first push: the change files the source wrote, put by curl under their names on
// one connection, one after the other.
void BM_CurlPush(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Collection &c = collection(int(state.range(0)));
    const QDir written(server().dav.folder(c.pushed) + QLatin1Char('/') + SyncStorage::changeFolderPath(c.source.id));
    const QStringList files = written.entryList({QStringLiteral("*.json.gz")}, QDir::Files, QDir::Name);
    qint64 bytes = 0;
    for (const QString &name : files)
        bytes += QFileInfo(written.filePath(name)).size();
    for (auto _ : state) {
        state.PauseTiming();
        const QString storage = server().freshCollection();
        const QString folder = SyncStorage::changeFolderPath(c.source.id);
        QDir().mkpath(server().dav.folder(storage) + QLatin1Char('/') + folder);
        QStringList config;
        for (const QString &name : files)
            config << QStringLiteral("upload-file = \"%1\"").arg(written.filePath(name))
                   << QStringLiteral("url = \"%1/%2/%3\"").arg(server().dav.url(storage), folder, name);
        state.ResumeTiming();
        curl(config, 1);
    }
    state.counters["files"] = double(files.size());
    state.counters["bytes"] = double(bytes);
}

// The push's encoding alone, on one thread: the source's whole log as change files of 500 entries.
// Beside it, CompressChangeFiles compresses the same texts and nothing more: the floor of the
// encoding.
QList<QList<ChangeLogRow>> logBatches(Collection &c)
{
    const QList<ChangeLogRow> rows = QCoro::waitFor(c.source.db->run([](DatabaseConnection &connection) {
        return connection.selectRows<ChangeLogTable>(QStringLiteral("ORDER BY seq"));
    }));
    QList<QList<ChangeLogRow>> batches;
    for (qsizetype start = 0; start < rows.size(); start += SyncStorage::entriesPerFile)
        batches.append(rows.mid(start, SyncStorage::entriesPerFile));
    return batches;
}

void BM_EncodeChangeFiles(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    // As the push reads them: the log's texts in UTF-8.
    QList<QList<SyncStorage::ChangeLogText>> batches;
    for (const QList<ChangeLogRow> &rows : logBatches(c)) {
        QList<SyncStorage::ChangeLogText> &texts = batches.emplace_back();
        for (const ChangeLogRow &row : rows)
            texts.append(SyncStorage::changeLogText(row));
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const QList<SyncStorage::ChangeLogText> &batch : batches)
            bytes += SyncStorage::changeFile(c.source.id, batch).size();
    }
    state.counters["files"] = double(batches.size());
    state.counters["bytes"] = double(bytes);
}

void BM_CompressChangeFiles(benchmark::State &state)
{
    Collection &c = collection(int(state.range(0)));
    QList<QByteArray> texts;
    for (const QList<ChangeLogRow> &batch : logBatches(c))
        texts.append(Gzip::decompress(SyncStorage::changeFile(c.source.id, batch)));
    for (auto _ : state) {
        for (const QByteArray &text : texts)
            benchmark::DoNotOptimize(Gzip::compress(text, 6));
    }
    state.counters["files"] = double(texts.size());
}

// --- covers ----------------------------------------------------------------------------------------

// 1,000 distinct photo-like covers of 600 x 600 pixels, stored on a device that refers to them.
struct Covers {
    Device device{QStringLiteral("bench0covers0000")};
    QStringList hashes;
    QString uploaded; // a storage holding them and the device's log

    Covers()
    {
        cv::RNG random(20240601);
        for (int i = 0; i < kCovers; ++i) {
            cv::Mat picture(600, 600, CV_8UC3);
            random.fill(picture, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(64));
            cv::rectangle(picture, cv::Rect(i % 500, (i * 7) % 500, 100, 100), cv::Scalar(i % 256, (i / 4) % 256, 200), -1);
            const QByteArray jpeg = encodeJpeg(picture, 85);
            const QString hash = imageHashOf(jpeg);
            ContentFile::writeIfMissing(device.images.blobPath(hash), jpeg);
            hashes.append(hash);
        }
        QCoro::waitFor(device.writer->run([&](SyncTransaction &t) {
            for (int i = 0; i < kCovers; ++i)
                t.writeFields(QStringLiteral("images"), QStringLiteral("cover-%1").arg(i),
                              {{QStringLiteral("owner_type"), QStringLiteral("edition")},
                               {QStringLiteral("owner_id"), QStringLiteral("edition-%1").arg(i)},
                               {QStringLiteral("hash"), hashes[i]}});
        }));
        uploaded = server().freshCollection();
        device.sync(uploaded);
    }
};

Covers &covers()
{
    static Covers shared;
    return shared;
}

// Runs curl once over a list of transfers, reusing its connections as a client would, with
// `atOnce` transfers under way together (1: one after the other on one connection).
void curl(const QStringList &config, int atOnce)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("transfers.txt")));
    file.open(QIODevice::WriteOnly);
    file.write(config.join(QLatin1Char('\n')).toUtf8());
    file.close();
    QStringList arguments{QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--user"),
                          test::WebDavServer::user + QLatin1Char(':') + test::WebDavServer::password,
                          QStringLiteral("--config"), file.fileName()};
    if (atOnce > 1)
        arguments << QStringLiteral("--parallel") << QStringLiteral("--parallel-max") << QString::number(atOnce);
    QProcess process;
    process.start(QStringLiteral("curl"), arguments);
    process.waitForFinished(600000);
}

void BM_CoversUp(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    int uploaded = 0;
    QList<qint64> phases;
    for (auto _ : state) {
        state.PauseTiming();
        const QString storage = server().freshCollection();
        state.ResumeTiming();
        phases.clear();
        uploaded = c.device.sync(storage, &phases).blobsUploaded;
    }
    state.counters["uploaded"] = uploaded;
    // The sending of the images alone (with the storage's listing), beside the curl baselines.
    state.counters["uploading_ms"] = double(phases.value(2));
}

void BM_CurlUp(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    for (auto _ : state) {
        state.PauseTiming();
        const QString storage = server().freshCollection();
        QDir().mkpath(server().dav.folder(storage) + QStringLiteral("/blobs"));
        QStringList config;
        for (const QString &hash : std::as_const(c.hashes))
            config << QStringLiteral("upload-file = \"%1\"").arg(c.device.images.blobPath(hash))
                   << QStringLiteral("url = \"%1/blobs/%2.jpg\"").arg(server().dav.url(storage), hash);
        state.ResumeTiming();
        curl(config, int(state.range(0)));
    }
}

// The requests a run makes for each cover, by curl: a PUT under a temporary name and a MOVE onto
// the cover's name, one after the other on one connection (a MOVE must follow its PUT, so curl's
// transfers cannot run side by side here).
void BM_CurlUpMoved(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    const QString credentials = test::WebDavServer::user + QLatin1Char(':') + test::WebDavServer::password;
    for (auto _ : state) {
        state.PauseTiming();
        const QString storage = server().freshCollection();
        QDir().mkpath(server().dav.folder(storage) + QStringLiteral("/blobs"));
        QStringList config;
        for (const QString &hash : std::as_const(c.hashes)) {
            const QString target = QStringLiteral("%1/blobs/%2.jpg").arg(server().dav.url(storage), hash);
            const QString temporary = QStringLiteral("%1/blobs/.tmp-1-%2.jpg").arg(server().dav.url(storage), hash);
            config << QStringLiteral("url = \"%1\"").arg(temporary)
                   << QStringLiteral("upload-file = \"%1\"").arg(c.device.images.blobPath(hash))
                   << QStringLiteral("header = \"Content-Type: application/octet-stream\"")
                   << QStringLiteral("user = \"%1\"").arg(credentials) << QStringLiteral("fail") << QStringLiteral("next")
                   << QStringLiteral("url = \"%1\"").arg(temporary) << QStringLiteral("request = \"MOVE\"")
                   << QStringLiteral("header = \"Destination: %1\"").arg(target) << QStringLiteral("header = \"Overwrite: T\"")
                   << QStringLiteral("user = \"%1\"").arg(credentials) << QStringLiteral("fail") << QStringLiteral("next");
        }
        state.ResumeTiming();
        curl(config, 1);
        state.PauseTiming();
        const int moved = int(QDir(server().dav.folder(storage) + QStringLiteral("/blobs")).entryList(QDir::Files).size());
        if (moved != kCovers)
            state.SkipWithError("curl did not move every cover");
        state.ResumeTiming();
    }
}

void BM_CoversDown(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    int downloaded = 0;
    QList<qint64> phases;
    for (auto _ : state) {
        state.PauseTiming();
        auto device = std::make_unique<Device>(QStringLiteral("bench0reader0000"));
        state.ResumeTiming();
        phases.clear();
        downloaded = device->sync(c.uploaded, &phases).blobsDownloaded;
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.counters["downloaded"] = downloaded;
    // The downloading and storing of the images alone, beside the curl baselines.
    state.counters["downloading_ms"] = double(phases.value(5));
}

// The engine's downloads without storing: the same requests, six at once, through the transport the
// run uses, each image's bytes dropped once received. What the curl baselines compare with.
QCoro::Task<qint64> fetchAll(std::shared_ptr<SyncTransport> transport, QStringList hashes)
{
    qint64 bytes = 0;
    auto fetch = [&](QString hash) -> QCoro::Task<void> {
        const std::optional<QByteArray> received = co_await transport->read(SyncStorage::blobPath(hash));
        bytes += received ? received->size() : 0;
    };
    TransferQueue transfers(6);
    for (const QString &hash : std::as_const(hashes)) {
        co_await transfers.room();
        transfers.add(fetch(hash));
    }
    co_await transfers.finish();
    co_return bytes;
}

void BM_TransfersDown(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    qint64 bytes = 0;
    for (auto _ : state)
        bytes = QCoro::waitFor(fetchAll(server().transport(c.uploaded), c.hashes));
    state.counters["bytes"] = double(bytes);
}

void BM_CurlDown(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Covers &c = covers();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        QStringList config;
        for (const QString &hash : std::as_const(c.hashes))
            config << QStringLiteral("url = \"%1/blobs/%2.jpg\"").arg(server().dav.url(c.uploaded), hash)
                   << QStringLiteral("output = \"%1/%2.jpg\"").arg(target.path(), hash);
        state.ResumeTiming();
        curl(config, int(state.range(0)));
    }
}

// --- incremental ------------------------------------------------------------------------------------

// Another device's change file with a new title for each release, placed in the storage as its run
// would place it.
void otherDeviceWrites(Device &other, const QString &storage, const QStringList &releases, int round)
{
    QCoro::waitFor(other.writer->run([&](SyncTransaction &t) {
        for (const QString &release : releases)
            t.writeFields(QStringLiteral("releases"), release, {{QStringLiteral("title"), QStringLiteral("Retitled %1").arg(round)}});
    }));
    const auto count = releases.size();
    const QList<ChangeLogRow> rows = QCoro::waitFor(other.db->run([count](DatabaseConnection &c) {
        return c.selectRows<ChangeLogTable>(QStringLiteral("ORDER BY seq DESC LIMIT ?"), {count});
    }));
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        entries.push_back(SyncStorage::changeEntry(*row));
    const QString name = SyncStorage::changeFileName(rows.constLast().seq, rows.constFirst().seq);
    const QString path = server().dav.folder(storage) + QLatin1Char('/') + SyncStorage::changeFolderPath(other.id)
        + QLatin1Char('/') + name;
    ContentFile::writeIfMissing(path, SyncStorage::changeFile(other.id, entries));
}

void BM_IncrementalRun(benchmark::State &state)
{
    if (serverMissing(state))
        return;
    Collection &c = collection(int(state.range(0)));
    SyncReport report;
    for (auto _ : state) {
        state.PauseTiming();
        const int round = ++c.rounds;
        otherDeviceWrites(c.other, c.pushed, c.releaseIds, round);
        QCoro::waitFor(c.source.writer->run([&](SyncTransaction &t) {
            for (const QString &copy : std::as_const(c.copyIds))
                t.writeFields(QStringLiteral("copies"), copy, {{QStringLiteral("notes"), QStringLiteral("here %1").arg(round)}});
        }));
        state.ResumeTiming();
        report = c.source.sync(c.pushed);
    }
    state.counters["pushed"] = report.pushed;
    state.counters["pulled"] = report.pulled;
    state.counters["images_listed"] = double(c.covers.size());
}

// One run each: a run at 50,000 copies takes minutes.
void collectionSizes(benchmark::internal::Benchmark *b)
{
    bench::sizes(b, {500, 5000, 50000});
    b->Unit(benchmark::kMillisecond);
    b->Iterations(1);
}

void coverRuns(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond);
    b->Iterations(bench::smokeRun() ? 1 : 3);
}

// The curl baselines: /1 one transfer after the other on one connection, /6 six at once, as many
// as the engine moves together.
void curlRuns(benchmark::internal::Benchmark *b)
{
    coverRuns(b);
    b->Arg(1)->Arg(6);
}

} // namespace

BENCHMARK(BM_FirstPush)->Apply(collectionSizes);
BENCHMARK(BM_FirstPull)->Apply(collectionSizes);
BENCHMARK(BM_ApplyDirectly)->Apply(collectionSizes);
BENCHMARK(BM_PlainUpserts)->Apply(collectionSizes);
BENCHMARK(BM_FirstPullGenerated)->Apply(collectionSizes);
BENCHMARK(BM_PlainUpsertsGenerated)->Apply(collectionSizes);
BENCHMARK(BM_CurlPush)->Apply(collectionSizes);
BENCHMARK(BM_EncodeChangeFiles)->Apply(collectionSizes);
BENCHMARK(BM_CompressChangeFiles)->Apply(collectionSizes);
BENCHMARK(BM_IncrementalRun)->Apply(collectionSizes);
BENCHMARK(BM_CoversUp)->Apply(coverRuns);
BENCHMARK(BM_CurlUp)->Apply(curlRuns);
BENCHMARK(BM_CurlUpMoved)->Apply(coverRuns);
BENCHMARK(BM_CoversDown)->Apply(coverRuns);
BENCHMARK(BM_TransfersDown)->Apply(coverRuns);
BENCHMARK(BM_CurlDown)->Apply(curlRuns);

QUORVALE_BENCHMARK_MAIN();
