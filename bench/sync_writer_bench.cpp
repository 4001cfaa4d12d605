// The change recorder's write path beside the same statements issued directly through prepared
// sqlite3 statements, and the merge of received changes. Targets: 10,000 single-field updates
// through SyncWriter.run within 1.5x of the direct statements; 10,000 received changes applied in
// under 2 s. Copies' position writes of a renumbered compartment, at 5,000 and 50,000 copies,
// beside the same statements issued directly.
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/db/tables.h"
#include "data/sync/sync_writer.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <map>

using namespace quorvale;

namespace {

constexpr int kCopies = 5000;
const QString kDevice = QStringLiteral("bench0device0000");

// A synthetic collection in a database file of its own, with the ids of its image rows.
struct Collection {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    std::shared_ptr<AppDatabase> db = AppDatabase::open(path);
    QStringList imageIds;

    Collection()
    {
        QCoro::waitFor(db->run([](DatabaseConnection &c) { bench::fillSyntheticCollection(c, kCopies); }));
        for (const SqlRow &row : QCoro::waitFor(db->select(QStringLiteral("SELECT id FROM images ORDER BY id"))))
            imageIds.append(row.at(0).toString());
    }
};

// Each update sets an image's sort order to a value it has not held before; images belong to no
// edition's search document, so both sides do exactly the per-write statements.
int nextValue()
{
    static int value = 1000;
    return ++value;
}

void BM_SyncWriterUpdates(benchmark::State &state)
{
    static Collection c;
    auto clock = std::make_shared<HlcClock>(kDevice);
    SyncWriter writer(clock, c.db, kDevice);
    QCoro::waitFor(writer.loadSeen());
    const int count = int(state.range(0));
    for (auto _ : state) {
        const int base = nextValue() * count;
        const int written = QCoro::waitFor(writer.run([&](SyncTransaction &t) {
            int n = 0;
            for (int i = 0; i < count; ++i)
                n += t.writeFields(QStringLiteral("images"), c.imageIds.at(i % c.imageIds.size()),
                                   {{QStringLiteral("sort_order"), base + i}});
            return n;
        }));
        if (written != count)
            state.SkipWithError("an update wrote nothing");
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The statements a write of one integer column needs, prepared once: read the row, update it,
// append the log entry, set one field clock per written column.
struct RawStatements {
    RawStatements(sqlite3 *db, const std::string &table, const std::string &column, const std::string &read)
        : table(table), column(column)
    {
        sqlite3_prepare_v2(db, read.c_str(), -1, &this->read, nullptr);
        sqlite3_prepare_v2(db, ("UPDATE " + table + " SET " + column + " = ?, updated_at = ? WHERE id = ?").c_str(), -1,
                           &update, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO change_log (entity, row_id, fields, hlc, seen) VALUES (?, ?, ?, ?, ?)", -1,
                           &log, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (entity, row_id, field) DO UPDATE SET "
                           "hlc = excluded.hlc, device = excluded.device, seq = excluded.seq, seen = excluded.seen",
                           -1, &clock, nullptr);
    }
    ~RawStatements()
    {
        for (sqlite3_stmt *s : {read, update, log, clock})
            sqlite3_finalize(s);
    }
    static void text(sqlite3_stmt *s, int i, const std::string &value)
    {
        sqlite3_bind_text(s, i, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }
    static void done(sqlite3_stmt *s)
    {
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_reset(s);
    }

    void write(sqlite3 *db, const std::string &id, int value, HlcClock &hlc, qint64 now)
    {
        text(read, 1, id);
        int columns = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(read); ++i)
                columns += sqlite3_column_type(read, i);
        }
        sqlite3_reset(read);
        benchmark::DoNotOptimize(columns);

        sqlite3_bind_int(update, 1, value);
        sqlite3_bind_int64(update, 2, now);
        text(update, 3, id);
        done(update);

        const std::string stamp = hlc.now().pack().toStdString();
        const std::string fields =
            "{\"" + column + "\":" + std::to_string(value) + ",\"updated_at\":" + std::to_string(now) + "}";
        text(log, 1, table);
        text(log, 2, id);
        text(log, 3, fields);
        text(log, 4, stamp);
        text(log, 5, "{}");
        done(log);
        const sqlite3_int64 seq = sqlite3_last_insert_rowid(db);
        for (const std::string &field : {column, std::string("updated_at")}) {
            text(clock, 1, table);
            text(clock, 2, id);
            text(clock, 3, field);
            text(clock, 4, stamp);
            text(clock, 5, kDevice.toStdString());
            sqlite3_bind_int64(clock, 6, seq);
            text(clock, 7, "{}");
            done(clock);
        }
    }

    const std::string table;
    const std::string column;
    sqlite3_stmt *read = nullptr;
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *log = nullptr;
    sqlite3_stmt *clock = nullptr;
};

// A second connection to a database file, as the application's own one is set up for writing.
sqlite3 *openDirect(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return db;
}

void BM_RawSqliteUpdates(benchmark::State &state)
{
    static Collection c;
    sqlite3 *db = openDirect(c.path);
    std::vector<std::string> ids;
    for (const QString &id : std::as_const(c.imageIds))
        ids.push_back(id.toStdString());
    HlcClock hlc(kDevice);
    const int count = int(state.range(0));
    {
        RawStatements raw(db, "images", "sort_order", "SELECT * FROM images WHERE id = ?");
        for (auto _ : state) {
            const int base = nextValue() * count;
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < count; ++i)
                raw.write(db, ids[size_t(i) % ids.size()], base + i, hlc, QDateTime::currentMSecsSinceEpoch());
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * count);
}

// A compartment renumbered after an addition: many copies' positions written one by one, each a
// single-column upsert, in one run of the shared synthetic collection of the given size. Positions
// are ones no copy held before, so every write changes its row; copies are spread over the whole
// collection.
constexpr int kPositionWrites = 1000;

QString spreadCopyId(int i, int copies)
{
    return QStringLiteral("copy-%1").arg(qint64(i) * 7919 % copies, 6, 10, QLatin1Char('0'));
}

void BM_PositionUpserts(benchmark::State &state)
{
    const int copies = int(state.range(0));
    bench::SyntheticDatabase &base = bench::syntheticDatabase(copies);
    auto clock = std::make_shared<HlcClock>(kDevice);
    SyncWriter writer(clock, base.db, kDevice);
    QCoro::waitFor(writer.loadSeen());
    QStringList ids;
    for (int i = 0; i < kPositionWrites; ++i)
        ids.append(spreadCopyId(i, copies));
    for (auto _ : state) {
        const int first = nextValue() * kPositionWrites;
        const int written = QCoro::waitFor(writer.run([&](SyncTransaction &t) {
            int n = 0;
            for (int i = 0; i < kPositionWrites; ++i) {
                CopiesCompanion row;
                row.id = ids.at(i);
                row.position = std::optional<qint64>(first + i);
                n += t.upsert(row);
            }
            return n;
        }));
        if (written != kPositionWrites)
            state.SkipWithError("a position write wrote nothing");
    }
    state.SetItemsProcessed(state.iterations() * kPositionWrites);
}

// Baseline: the same writes through statements prepared once on a connection of its own.
void BM_RawPositionUpdates(benchmark::State &state)
{
    const int copies = int(state.range(0));
    bench::SyntheticDatabase &base = bench::syntheticDatabase(copies);
    sqlite3 *db = openDirect(base.path());
    std::vector<std::string> ids;
    for (int i = 0; i < kPositionWrites; ++i)
        ids.push_back(spreadCopyId(i, copies).toStdString());
    HlcClock hlc(kDevice);
    {
        RawStatements raw(db, "copies", "position", "SELECT position FROM copies WHERE id = ?");
        for (auto _ : state) {
            const int first = nextValue() * kPositionWrites;
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < kPositionWrites; ++i)
                raw.write(db, ids[size_t(i)], first + i, hlc, QDateTime::currentMSecsSinceEpoch());
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kPositionWrites);
}

// Changes of another device: releases and editions created, then their titles, notes, labels and
// years edited, in stamp order.
QList<RemoteChange> receivedChanges(int count)
{
    const QString from = QStringLiteral("other0device0000");
    const int rows = std::max(1, count / 10);
    QList<RemoteChange> changes;
    for (int i = 0; i < count; ++i) {
        const qint64 millis = 1'700'000'000'000 + i;
        RemoteChange change{from, i + 1, {}, {}, {}, Hlc(millis, 0, from).pack(), {}};
        const int row = i % rows;
        const QString release = QStringLiteral("release-%1").arg(row);
        const QString edition = QStringLiteral("edition-%1").arg(row);
        if (i < rows) {
            change.entity = QStringLiteral("releases");
            change.row = release;
            change.fields = {{QStringLiteral("title"), QStringLiteral("Title %1").arg(row)},
                             {QStringLiteral("artist_display"), QStringLiteral("Artist %1").arg(row % 97)},
                             {QStringLiteral("updated_at"), millis}, {QStringLiteral("created_at"), millis},
                             {QStringLiteral("deleted"), 0}};
        } else if (i < 2 * rows) {
            change.entity = QStringLiteral("editions");
            change.row = edition;
            change.fields = {{QStringLiteral("release_id"), release}, {QStringLiteral("year"), 1960 + row % 40},
                             {QStringLiteral("updated_at"), millis}, {QStringLiteral("created_at"), millis},
                             {QStringLiteral("deleted"), 0}};
        } else if (i % 2 == 0) {
            change.entity = QStringLiteral("releases");
            change.row = release;
            change.fields = {{QStringLiteral("notes"), QStringLiteral("note %1").arg(i)}, {QStringLiteral("updated_at"), millis}};
        } else {
            change.entity = QStringLiteral("editions");
            change.row = edition;
            change.fields = {{QStringLiteral("label"), QStringLiteral("Label %1").arg(i % 50)}, {QStringLiteral("updated_at"), millis}};
        }
        changes.append(std::move(change));
    }
    return changes;
}

// Applied as the sync engine does: chunks of 1,000, each one run, into a collection of 5,000 copies.
void BM_ApplyRemoteChanges(benchmark::State &state)
{
    const QList<RemoteChange> changes = receivedChanges(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto c = std::make_unique<Collection>();
        SyncWriter writer(std::make_shared<HlcClock>(kDevice), c->db, kDevice);
        state.ResumeTiming();
        int applied = 0;
        for (qsizetype start = 0; start < changes.size(); start += 1000)
            applied += QCoro::waitFor(writer.applyRemote(changes.mid(start, 1000))).applied;
        if (applied != changes.size())
            state.SkipWithError("a change was not applied");
        state.PauseTiming();
        c.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// The work runs on the database thread: wall time and the whole process's CPU time count.
BENCHMARK(BM_SyncWriterUpdates)->Apply([](auto *b) { bench::sizes(b, {1000, 10000}); })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RawSqliteUpdates)->Apply([](auto *b) { bench::sizes(b, {1000, 10000}); })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PositionUpserts)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_RawPositionUpdates)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ApplyRemoteChanges)
    ->Apply([](auto *b) {
        bench::sizes(b, {1000, 10000});
        if (!bench::smokeRun())
            b->Iterations(3);
    })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

QUORVALE_BENCHMARK_MAIN();
