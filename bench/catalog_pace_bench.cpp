// The catalogue clients keep to each service's request rate: requests through a client and its
// limiter against a stub that refuses anything faster than the service allows, beside the same
// requests sent straight away. Time runs 10 times faster than for the real services, limits and
// intervals alike. Counters: pace (requests per limiter interval, 1.0 at best) and the number of
// limit answers.
#include "services/metadata/discogs_provider.h"
#include "services/metadata/musicbrainz_provider.h"
#include "support/bench_main.h"
#include "support/http/catalog_stub.h"

#include <QEventLoop>
#include <QNetworkAccessManager>

using namespace quorvale;
using namespace std::chrono_literals;
using test::CatalogStub;
using test::StubResponse;

namespace {

// Sends a run of searches one after another to a local stub that refuses requests coming too close
// together, once through a catalogue client with its limiter and once with no limiter at all. Each
// iteration starts a new stub, which notes arrivals and refusals, and report() turns these into
// the counters. The stub's spacing, the limiter's interval and the clients' waits must all be
// divided by this same factor, or the pace would no longer say anything about the real services.
constexpr int timeScale = 10;
// What the services allow: Discogs 60 requests a minute, MusicBrainz one a second.
constexpr Milliseconds serviceSpacing = 1000ms / timeScale;

// The interval is the client's own, already scaled, and is what the pace is measured against; the
// stub enforces serviceSpacing instead. refusalStatus is the answer each service gives when asked
// too fast.
struct Service {
    const char *searchPath;
    const char *fixture;
    int refusalStatus;
    Milliseconds interval;
};
const Service discogs{"/database/search", "discogs/search.json", 429, DiscogsProvider::interval / timeScale};
const Service musicBrainz{"/ws/2/release", "musicbrainz/search.json", 503, MusicBrainzProvider::interval / timeScale};

// Handed to the clients as their way to wait: a pause of 2000 ms takes 200 ms here.
QCoro::Task<void> scaledWait(Milliseconds pause)
{
    auto waiting = timerWait(pause / timeScale);
    co_await std::move(waiting);
}

template<typename T>
T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<void> {
        result = co_await std::move(task);
        loop.quit();
    };
    auto started = runner();
    // A QCoro task runs at once up to its first real suspension. If it has already finished,
    // quit() came before exec() and had no effect, so entering the loop would block for good; the
    // result is therefore checked first.
    if (!result)
        loop.exec();
    return std::move(*result);
}

// Each search is awaited before the next and has a text of its own ("0", "1", ...), so no two are
// alike.
QCoro::Task<int> searches(std::shared_ptr<MetadataProvider> client, int count)
{
    int hits = 0;
    for (int i = 0; i < count; ++i) {
        auto searching = client->searchByText(QString::number(i), std::nullopt);
        hits += int((co_await std::move(searching)).size());
    }
    co_return hits;
}

HttpRequest plainRequest(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"User-Agent", "Quorvale/bench"}};
    return request;
}

// A refused request is not sent again; it just does not count as a success.
QCoro::Task<int> unlimited(std::shared_ptr<QNetworkAccessManager> http, QUrl url, int count)
{
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        auto sending = exchange(http, plainRequest(url));
        ok += (co_await std::move(sending)).status == 200 ? 1 : 0;
    }
    co_return ok;
}

// At the stub's spacing of 100 ms, 200 requests need at least 199 × 100 ms, about 20 seconds; the
// 10 of a smoke run need 0.9.
int requestCount()
{
    return bench::smokeRun() ? 10 : 200;
}

void report(benchmark::State &state, const CatalogStub &stub, const Service &service, Milliseconds elapsed)
{
    // Counts what reached the stub, not what was asked for. With 10 requests, an interval of 100
    // ms and 1000 ms from first to last, the pace is 9 × 100 / 1000 = 0.9.
    const int n = int(stub.requests().size());
    state.counters["requests"] = n;
    state.counters["limit_answers"] = stub.refusals();
    // n requests in the time of n intervals (the first one starts at once) is a pace of 1.
    state.counters["pace"] = elapsed.count() > 0 ? double(n - 1) * double(service.interval.count()) / double(elapsed.count()) : 0;
}

void throughClient(benchmark::State &state, const Service &service,
                   const std::function<std::shared_ptr<MetadataProvider>(const CatalogStub &)> &make)
{
    for (auto _ : state) {
        CatalogStub stub;
        stub.setDefault("GET", service.searchPath, StubResponse::file(service.fixture));
        stub.enforceSpacing(serviceSpacing, service.refusalStatus);
        benchmark::DoNotOptimize(run(searches(make(stub), requestCount())));
        // Measured between arrivals, so building the client and waiting for the last answer stay
        // out of the pace. The lists must not be empty, which requestCount() ensures.
        const auto firstToLast = stub.requests().constLast().arrived - stub.requests().constFirst().arrived;
        report(state, stub, service, std::chrono::duration_cast<Milliseconds>(firstToLast));
    }
}

void withoutLimiter(benchmark::State &state, const Service &service)
{
    for (auto _ : state) {
        CatalogStub stub;
        stub.setDefault("GET", service.searchPath, StubResponse::file(service.fixture));
        stub.enforceSpacing(serviceSpacing, service.refusalStatus);
        QUrl url = stub.origin();
        url.setPath(QString::fromLatin1(service.searchPath));
        benchmark::DoNotOptimize(run(unlimited(std::make_shared<QNetworkAccessManager>(), url, requestCount())));
        const auto firstToLast = stub.requests().constLast().arrived - stub.requests().constFirst().arrived;
        report(state, stub, service, std::chrono::duration_cast<Milliseconds>(firstToLast));
    }
}

void BM_DiscogsThroughLimiter(benchmark::State &state)
{
    auto http = std::make_shared<QNetworkAccessManager>();
    throughClient(state, discogs, [http](const CatalogStub &stub) {
        // Both origins point at the stub, so nothing goes to the real service, and every stub gets
        // a new limiter.
        return std::make_shared<DiscogsProvider>(http, std::make_shared<RateLimiter>(discogs.interval),
                                                 QStringLiteral("token"), QStringLiteral("Quorvale/bench"),
                                                 DiscogsProvider::Origins{stub.origin(), stub.origin()},
                                                 DiscogsProvider::Options{scaledWait, 20s});
    });
}

void BM_DiscogsWithoutLimiter(benchmark::State &state)
{
    withoutLimiter(state, discogs);
}

void BM_MusicBrainzThroughLimiter(benchmark::State &state)
{
    auto http = std::make_shared<QNetworkAccessManager>();
    throughClient(state, musicBrainz, [http](const CatalogStub &stub) {
        return std::make_shared<MusicBrainzProvider>(http, std::make_shared<RateLimiter>(musicBrainz.interval),
                                                     QStringLiteral("Quorvale/bench"),
                                                     MusicBrainzProvider::Origins{stub.origin(), stub.origin()},
                                                     MusicBrainzProvider::Options{scaledWait, 20s});
    });
}

void BM_MusicBrainzWithoutLimiter(benchmark::State &state)
{
    withoutLimiter(state, musicBrainz);
}

} // namespace

// One iteration already holds the whole run of requests, and the counters are overwritten, not
// summed, by each further one.
BENCHMARK(BM_DiscogsThroughLimiter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscogsWithoutLimiter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicBrainzThroughLimiter)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicBrainzWithoutLimiter)->Iterations(1)->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
