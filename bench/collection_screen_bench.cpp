// The collection browser's model over the synthetic collection, through the application's
// providers. BM_ScreenNewList: after a committed write, the time the repository takes to emit the
// new list (baseline, counter "emission_ms") beside the screen's own work on it (model fill,
// artists grouping, albums overview or genre sections; target under 30 ms), for a write that
// leaves the list equal, in BM_ScreenChangedList one that changes an entry in its place and in
// BM_ScreenMovedList one that moves an entry to another place. BM_SearchAsYouType:
// the hits of a 2-, 3- or 5-character text plus the list restricted to them, as the screen asks
// once the typing rests (target: p95 under 100 ms), beside the hits alone ("hits_p95_ms").
#include "app/providers/app_providers.h"
#include "app/providers/collection_providers.h"
#include "app/startup/app_environment.h"
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/db/database_connection.h"
#include "data/sync/sync_writer.h"
#include "features/collection/collection_screen_model.h"
#include "support/bench_main.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <map>

using namespace quorvale;

namespace {

// The application's providers over the shared synthetic database of one size.
struct Screen {
    bench::SyntheticDatabase *base = nullptr;
    Providers providers;
    int nextValue = 0;
};

Screen &screen(int copies)
{
    static std::map<int, std::unique_ptr<Screen>> built;
    std::unique_ptr<Screen> &entry = built[copies];
    if (!entry) {
        entry = std::make_unique<Screen>();
        entry->base = &bench::syntheticDatabase(copies);
        auto environment = std::make_shared<AppEnvironment>();
        environment->database = entry->base->db;
        environment->deviceId = QStringLiteral("0123456789abcdef");
        environment->clock = std::make_shared<HlcClock>(environment->deviceId);
        environment->imagesDir = entry->base->dir.filePath(QStringLiteral("images"));
        environment->tempDir = entry->base->dir.filePath(QStringLiteral("tmp"));
        entry->providers.overrideWith(environmentProvider, environment);
    }
    return *entry;
}

template<typename Done>
void spinUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

struct Shape {
    const char *view;
    const char *sort;
};
// The grid by artist, the artists and albums overviews, and the genre sections.
const Shape shapes[] = {{"all", "artist"}, {"artists", "artist"}, {"albums", "artist"}, {"all", "genre"}};

// A committed write for the timed loop, numbered so each one changes the row it writes.
using TimedWrite = std::function<QCoro::Task<bool>(Screen &, int)>;

void screenNewList(benchmark::State &state, const TimedWrite &timedWrite)
{
    Screen &s = screen(int(state.range(0)));
    const Shape &shape = shapes[state.range(1)];
    CollectionScreenModel model;
    model.setProviders(&s.providers);
    model.setAvailableWidth(1200);
    model.filter()->chooseView(QString::fromLatin1(shape.view));
    model.filter()->chooseSort(QString::fromLatin1(shape.sort), false);
    spinUntil([&] { return model.isSettled(); });

    // Slots run in the order they were connected: the first probe sees the emission before the
    // model takes it, the second after.
    // Held, so the model bound again finds this very list.
    const ProviderSubscription held = s.providers.listen(collectionItemsProvider(model.query()));
    const std::shared_ptr<CollectionItemsStream> stream = s.providers.read(collectionItemsProvider(model.query()));
    QElapsedTimer clock;
    qint64 emitted = 0;
    qint64 handled = 0;
    QObject probes;
    QObject::connect(stream.get(), &LiveStreamBase::updated, &probes, [&] { emitted = clock.nsecsElapsed(); });
    model.setProviders(nullptr);
    model.setProviders(&s.providers);
    spinUntil([&] { return model.isSettled(); });
    QObject::connect(stream.get(), &LiveStreamBase::updated, &probes, [&] { handled = clock.nsecsElapsed(); });

    double emission = 0;
    for (auto _ : state) {
        const int seen = stream->emissions();
        auto write = timedWrite(s, s.nextValue++);
        QCoro::waitFor(std::move(write));
        clock.start(); // from the commit on
        handled = 0;
        spinUntil([&] { return stream->emissions() > seen && handled > 0; });
        emission += double(emitted) / 1e6;
        state.SetIterationTime(double(handled - emitted) / 1e9);
    }
    state.counters["emission_ms"] = benchmark::Counter(emission, benchmark::Counter::kAvgIterations);
    state.counters["items"] = double(stream->value() ? stream->value()->size() : 0);
    state.SetLabel(QStringLiteral("%1/%2").arg(QLatin1String(shape.view), QLatin1String(shape.sort)).toStdString());
}

const QString kTimedCopy = QStringLiteral("copy-%1").arg(7, 6, 10, QLatin1Char('0'));

// A copy's seller: the list stays equal, so this is the screen's work on an equal list.
void BM_ScreenNewList(benchmark::State &state)
{
    screenNewList(state, [](Screen &s, int n) {
        return s.providers.read(syncWriterProvider)
            ->writeFields(QStringLiteral("copies"), kTimedCopy, {{QStringLiteral("seller"), QStringLiteral("seller %1").arg(n)}});
    });
}

// A column of the timed copy's release, written with the value for each iteration's number.
void screenAfterReleaseWrites(benchmark::State &state, const QString &column, const std::function<QString(int)> &valueFor)
{
    Screen &s = screen(int(state.range(0)));
    const QString release = QCoro::waitFor(s.base->db->run([](DatabaseConnection &c) {
        return c.selectValue(QStringLiteral("SELECT e.release_id FROM copies c JOIN editions e ON e.id = c.edition_id WHERE c.id = ?"),
                             {kTimedCopy}).toString();
    }));
    screenNewList(state, [release, column, valueFor](Screen &on, int n) {
        return on.providers.read(syncWriterProvider)->writeFields(QStringLiteral("releases"), release, {{column, valueFor(n)}});
    });
}

// The title of the timed copy's release: one entry of the list changes, its place does not.
void BM_ScreenChangedList(benchmark::State &state)
{
    screenAfterReleaseWrites(state, QStringLiteral("title"), [](int n) { return QStringLiteral("Changed title %1").arg(n); });
}

// The sort name of the timed copy's release's artist, to the front of the list and back: the
// entry moves, so the screen regroups the whole list rather than keeping its shape.
void BM_ScreenMovedList(benchmark::State &state)
{
    screenAfterReleaseWrites(state, QStringLiteral("artist_norm"), [](int n) {
        return (n % 2 == 0 ? QStringLiteral("aaa moved %1") : QStringLiteral("zzz moved %1")).arg(n);
    });
}

// Every load queued on the database thread has run, and the events they posted with it.
void waitUntilIdle(Screen &s)
{
    QCoreApplication::processEvents();
    QCoro::waitFor(s.base->db->run([](DatabaseConnection &) {}));
    QCoreApplication::processEvents();
}

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(double(values.size()) * 0.95))];
}

// Texts of the length that occur in the collection, each asked once: the hits are kept per text.
QStringList textsOf(const QStringList &vocabulary, int length)
{
    QStringList texts;
    for (const QString &word : vocabulary) {
        const QString text = word.left(length).toLower();
        if (text.size() == length && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

void BM_SearchAsYouType(benchmark::State &state)
{
    Screen &s = screen(int(state.range(0)));
    const int length = int(state.range(1));
    QStringList texts = textsOf(s.base->made.vocabulary, length);
    // Every round asks texts not asked before; numbered variants once the words run out.
    static std::map<int, int> rounds;
    const int round = rounds[length]++;
    std::vector<double> totals;
    std::vector<double> hitTimes;
    qsizetype found = 0;
    int next = 0;
    for (auto _ : state) {
        QString text = texts.at(next % texts.size());
        if (const int pass = int(next / texts.size()) + round * 1000; pass > 0)
            text = text.left(length - 1) + QString::number(pass % 10);
        ++next;
        // Typing starts on a quiet database: what an earlier round left queued (a list's load,
        // the release of the previous hits) is not this round's cost.
        waitUntilIdle(s);
        QElapsedTimer timer;
        timer.start();
        const std::shared_ptr<AsyncValue<QStringList>> hits = s.providers.read(searchResultsProvider(text));
        spinUntil([&] { return !hits->loading(); });
        hitTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        CollectionQuery query;
        query.ids = hits->value().value_or(QStringList());
        const std::shared_ptr<CollectionItemsStream> list = s.providers.read(collectionItemsProvider(query));
        spinUntil([&] { return list->emissions() > 0; });
        const double total = double(timer.nsecsElapsed()) / 1e6;
        totals.push_back(total);
        found += list->value() ? list->value()->size() : 0;
        state.SetIterationTime(total / 1e3);
    }
    state.counters["p95_ms"] = percentile95(totals);
    state.counters["hits_p95_ms"] = percentile95(hitTimes);
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void sizesAnd(benchmark::internal::Benchmark *b, std::vector<int64_t> values)
{
    std::vector<int64_t> all{5000, 50000};
    if (bench::smokeRun())
        all.resize(1);
    for (int64_t n : all) {
        for (int64_t value : values)
            b->Args({n, value});
    }
    if (bench::smokeRun())
        b->Iterations(1);
}

} // namespace

BENCHMARK(BM_ScreenNewList)->Apply([](auto *b) { sizesAnd(b, {0, 1, 2, 3}); })->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenChangedList)->Apply([](auto *b) { sizesAnd(b, {0, 1, 2, 3}); })->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenMovedList)->Apply([](auto *b) { sizesAnd(b, {0, 1, 2, 3}); })->UseManualTime()->Unit(benchmark::kMillisecond);
// Forty texts of each length, so the 95th percentile is a measured time and not the slowest one.
BENCHMARK(BM_SearchAsYouType)->Apply([](auto *b) {
    sizesAnd(b, {2, 3, 5});
    if (!bench::smokeRun())
        b->Iterations(40);
})->UseManualTime()->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
