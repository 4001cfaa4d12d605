// An upload that finds everything up to date: every copy already linked to its instance, the
// instance carrying the copy's grades, notes and rating, against a stub Discogs collection of as
// many instances (100 a page, no limiter pause). Beside it, the three local reads the run makes,
// alone. Counter: requests sent by the run (all of them reads).
#include "core/hlc.h"
#include "data/db/app_database.h"
#include "data/sync/sync_writer.h"
#include "domain/enumerations.h"
#include "services/metadata/discogs_provider.h"
#include "services/upload/upload_reads.h"
#include "services/upload/upload_service.h"
#include "support/bench_main.h"
#include "support/http/catalog_stub.h"
#include "support/synthetic_collection.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrlQuery>

using namespace quorvale;
using test::CatalogStub;
using test::StubRequest;
using test::StubResponse;

namespace {

// The stub handler compares request paths with this exact text, so a listing request must use this
// path, with its page number in the query.
const QByteArray listingPath = "/users/me/collection/folders/0/releases";

// The synthetic collection, linked and mirrored by a stub collection, once per size.
struct LinkedCollection {
    // Points at the shared synthetic database of this size and does not own it.
    bench::SyntheticDatabase *data = nullptr;
    // Assigned after the pages are complete, so a non-null stub also marks the entry as built.
    std::unique_ptr<CatalogStub> stub;
    QList<QByteArray> pages;
};

// One entry of an instance's notes. The ids passed in must agree with the field list the stub
// serves below: 1 media, 2 sleeve, 3 notes.
QJsonObject fieldValue(int id, const QString &value)
{
    return {{QStringLiteral("field_id"), id}, {QStringLiteral("value"), value}};
}

// Builds the local links and the matching stub once per size; later calls return the same entry.
// Both benchmarks call it before their timing loop, so the set-up is not measured.
LinkedCollection &linkedCollection(int copies)
{
    // Inserting another size into a std::map leaves references to existing entries valid, so a
    // returned reference stays usable.
    static std::map<int, LinkedCollection> built;
    LinkedCollection &entry = built[copies];
    if (entry.stub)
        return entry;
    entry.data = &bench::syntheticDatabase(copies);
    AppDatabase &db = *entry.data->db;
    // The rowid gives every edition a release id of its own: rowid 12 becomes 90000012.
    QCoro::waitFor(db.execute(QStringLiteral("UPDATE editions SET discogs_release_id = 90000000 + rowid"), {},
                              {QStringLiteral("editions")}));
    // Replaces the whole extra column. The instance id is the copy's rowid, which the listing
    // below sends back as instance_id, so the two sides agree.
    QCoro::waitFor(db.execute(QStringLiteral("UPDATE copies SET extra = json_object('discogsInstanceId', rowid)"), {},
                              {QStringLiteral("copies")}));
    // The code below reads these columns by position, 0 to 5, so a change to the order here must
    // be carried over there.
    const SqlRows rows = QCoro::waitFor(db.select(QStringLiteral(
        "SELECT c.rowid, e.discogs_release_id, c.media_condition, c.sleeve_condition, c.notes, c.rating"
        " FROM copies c JOIN editions e ON e.id = c.edition_id WHERE c.deleted = 0 AND e.deleted = 0"
        " ORDER BY c.created_at, c.id")));
    QJsonArray page;
    // The page count is not known until the last row is in, so each body first carries 0 and is
    // patched afterwards.
    const auto flush = [&] {
        QJsonObject body{{QStringLiteral("releases"), page}};
        body.insert(QStringLiteral("pagination"), QJsonObject{{QStringLiteral("pages"), 0}});
        entry.pages.append(QJsonDocument(body).toJson(QJsonDocument::Compact));
        page = {};
    };
    for (const SqlRow &row : rows) {
        QJsonArray notes;
        // A null grade goes on as no condition; where no text comes back, the field is left out of
        // the notes instead of being sent empty.
        const auto graded = [](const QVariant &column) {
            return DiscogsProvider::conditionText(column.isNull() ? std::nullopt : tryParseCondition(column.toString()));
        };
        if (const auto media = graded(row.at(2)))
            notes.append(fieldValue(1, *media));
        if (const auto sleeve = graded(row.at(3)))
            notes.append(fieldValue(2, *sleeve));
        // Notes are served trimmed, and blank ones are left out.
        if (!row.at(4).isNull() && !row.at(4).toString().trimmed().isEmpty())
            notes.append(fieldValue(3, row.at(4).toString().trimmed()));
        // A copy without a rating is served as 0.
        page.append(QJsonObject{{QStringLiteral("id"), row.at(1).toLongLong()},
                                {QStringLiteral("instance_id"), row.at(0).toLongLong()},
                                {QStringLiteral("folder_id"), 1},
                                {QStringLiteral("rating"), row.at(5).isNull() ? 0 : row.at(5).toInt()},
                                {QStringLiteral("notes"), notes}});
        if (page.size() == DiscogsProvider::collectionPageSize)
            flush();
    }
    // Writes the unfinished last page: 250 rows give two full pages of 100 and one of 50, while
    // 200 rows add no third. With no rows, one empty page is still written.
    if (!page.isEmpty() || entry.pages.isEmpty())
        flush();
    // Every page states the page count, as the service does.
    const QByteArray count = QByteArray::number(entry.pages.size());
    // Relies on the compact format, which puts no space after the colon. The same text inside a
    // note cannot match, because its quotes are escaped in JSON.
    for (QByteArray &body : entry.pages)
        body.replace("\"pages\":0", "\"pages\":" + count);

    entry.stub = std::make_unique<CatalogStub>();
    entry.stub->setDefault("GET", "/oauth/identity", StubResponse::json(R"({"username":"me"})"));
    entry.stub->setDefault("GET", "/users/me/collection/fields", StubResponse::json(
        R"({"fields":[{"name":"Media Condition","id":1},{"name":"Sleeve Condition","id":2},{"name":"Notes","id":3}]})"));
    // The handler captures this list by value, so it does not depend on the map entry.
    const QList<QByteArray> pages = entry.pages;
    entry.stub->setHandler([pages](const StubRequest &request) -> std::optional<StubResponse> {
        if (request.path != listingPath)
            return std::nullopt;
        // Pages are numbered from 1. A missing or unreadable number becomes 0, thus index -1, and
        // gets an empty object like a page past the end.
        const int index = request.queryValue(QStringLiteral("page")).toInt() - 1;
        return StubResponse::json(index >= 0 && index < pages.size() ? pages.at(index) : QByteArray("{}"));
    });
    return entry;
}

void BM_UpToDateUpload(benchmark::State &state)
{
    LinkedCollection &linked = linkedCollection(int(state.range(0)));
    auto db = linked.data->db;
    auto writer = std::make_shared<SyncWriter>(std::make_shared<HlcClock>(QStringLiteral("bench")), db,
                                               QStringLiteral("bench"));
    auto discogs = std::make_shared<const DiscogsProvider>(
        std::make_shared<QNetworkAccessManager>(), std::make_shared<RateLimiter>(Milliseconds(0)),
        QStringLiteral("token"), QStringLiteral("Quorvale-bench"),
        DiscogsOrigins{linked.stub->origin(), QUrl(QStringLiteral("https://site.example"))});
    const UploadService upload(db, writer, {true, false, std::nullopt}, discogs, nullptr, QStringLiteral("bench"));
    for (auto _ : state) {
        // Cleared in every round, so the counter after the loop holds the requests of the last run
        // instead of a sum over all rounds.
        linked.stub->clearRequests();
        const UploadReport report = QCoro::waitFor(upload.run({}, {}));
        // Any addition, link or update means the local rows and the stub disagree, and the time
        // would no longer be that of an up-to-date run.
        if (report.discogsAdded + report.discogsLinked + report.discogsUpdated != 0)
            state.SkipWithError("the run found something to change");
    }
    state.counters["requests"] = double(linked.stub->requests().size());
    state.counters["copies"] = double(state.range(0));
}

void BM_LocalReadsAlone(benchmark::State &state)
{
    LinkedCollection &linked = linkedCollection(int(state.range(0)));
    AppDatabase &db = *linked.data->db;
    // The reads run one after another, each waited for before the next starts.
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(upload_reads::copies(db)));
        benchmark::DoNotOptimize(QCoro::waitFor(upload_reads::wishlistReleaseIds(db)));
        benchmark::DoNotOptimize(QCoro::waitFor(upload_reads::ownedMbids(db)));
    }
    state.counters["copies"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_LocalReadsAlone)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpToDateUpload)->Apply([](auto *b) { bench::sizes(b, {5000, 50000}); })->Unit(benchmark::kMillisecond);

QUORVALE_BENCHMARK_MAIN();
