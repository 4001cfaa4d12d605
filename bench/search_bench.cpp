// Prefix search over every edition of the synthetic collection, through the database layer (await
// on the database thread) beside the same query on the raw sqlite3 API in the same process.
// Targets: p95 under 10 ms at 50,000 copies; the layer within 1.5x of raw.
#include "data/db/app_database.h"
#include "data/db/search_indexer.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>

using namespace quorvale;

namespace {

// Each benchmark run takes a cached collection for its copy count, cuts query prefixes from that
// collection's vocabulary and times every search separately, so that percentiles can be reported.
// Both benchmarks go through the same measuring loop and differ only in the search they pass in.
// The raw connection stays open until the cache is destroyed at exit, so statements on it have to
// be finalized before then.
struct Collection {
    ~Collection() { sqlite3_close(raw); }

    bench::SyntheticDatabase *synthetic = nullptr;
    sqlite3 *raw = nullptr;
};

Collection &collection(int copies)
{
    static std::map<int, std::unique_ptr<Collection>> built;
    // A reference into a std::map stays valid when other sizes are added, so callers may keep the
    // collection they got.
    std::unique_ptr<Collection> &entry = built[copies];
    if (!entry) {
        entry = std::make_unique<Collection>();
        entry->synthetic = &bench::syntheticDatabase(copies);
        sqlite3_open_v2(entry->synthetic->path().toUtf8().constData(), &entry->raw, SQLITE_OPEN_READONLY, nullptr);
    }
    return *entry;
}

QStringList queries(const Collection &c, int length)
{
    QStringList list;
    for (const QString &word : c.synthetic->made.vocabulary) {
        // Shorter words are skipped so that each query has the full length; words with the same
        // start give the same query more than once.
        if (word.size() >= length && list.size() < 64)
            list.append(word.left(length));
    }
    return list;
}

void report(benchmark::State &state, std::vector<double> &millis, qint64 hits)
{
    std::sort(millis.begin(), millis.end());
    // With 400 samples p95 reads index 380 of the sorted times; the minimum keeps the index inside
    // the list. At least one sample is needed.
    const auto at = [&millis](double q) { return millis[std::min(millis.size() - 1, size_t(q * double(millis.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p95_ms"] = at(0.95);
    state.counters["hits_per_query"] = double(hits) / double(millis.size());
}

template<typename Search>
void measure(benchmark::State &state, Search search)
{
    const Collection &c = collection(int(state.range(0)));
    const QStringList list = queries(c, int(state.range(1)));
    std::vector<double> millis;
    qint64 hits = 0;
    int i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const QStringList ids = search(c, list.at(i++ % list.size()));
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        hits += ids.size();
        benchmark::DoNotOptimize(ids);
    }
    report(state, millis, hits);
}

void BM_PrefixSearchLayer(benchmark::State &state)
{
    measure(state, [](const Collection &c, const QString &query) {
        // The temporary indexer lives until the end of the full expression, so it outlasts the
        // wait for its search.
        return QCoro::waitFor(SearchIndexer(c.synthetic->db).search(query));
    });
}

void BM_PrefixSearchRawSqlite(benchmark::State &state)
{
    sqlite3_stmt *statement = nullptr;
    // Prepared once outside the timed loop, so the raw times hold binding, stepping and reading
    // but no preparation.
    sqlite3_prepare_v2(collection(int(state.range(0))).raw,
                       "SELECT edition_id FROM search_index WHERE search_index MATCH ? ORDER BY bm25(search_index) LIMIT ?",
                       -1, &statement, nullptr);
    measure(state, [statement](const Collection &, const QString &query) {
        const QByteArray expression = SearchIndexer::prefixMatchExpression(query).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is freed when this call returns.
        sqlite3_bind_text(statement, 1, expression.constData(), int(expression.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, SearchIndexer::kSearchLimit);
        QStringList ids;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        // Without the reset, the next call could not bind new values to the stepped statement.
        sqlite3_reset(statement);
        return ids;
    });
    sqlite3_finalize(statement);
}

// Layer and raw alternate for every size and prefix length, so both see the same machine load.
const bool registered = [] {
    std::vector<int64_t> copies{5000, 50000};
    if (bench::smokeRun())
        copies.resize(1);
    for (int64_t n : copies) {
        for (int64_t length : {2, 3, 5}) {
            for (auto [name, function] : {std::pair{"BM_PrefixSearchLayer", &BM_PrefixSearchLayer},
                                          std::pair{"BM_PrefixSearchRawSqlite", &BM_PrefixSearchRawSqlite}}) {
                auto *b = benchmark::RegisterBenchmark(name, function);
                b->Args({n, length})->ArgNames({"copies", "prefix"})->Unit(benchmark::kMillisecond);
                // A fixed count gives every variant the same number of samples for its
                // percentiles.
                b->Iterations(bench::smokeRun() ? 1 : 400);
            }
        }
    }
    return true;
}();

} // namespace

QUORVALE_BENCHMARK_MAIN();
