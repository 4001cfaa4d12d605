/*
 * Runs the calls that concern a user's account (want list, collection, fields, rating, identity)
 * against a stub HTTP service and checks both the results and the requests sent. A test puts
 * answers on the stub, runs the client's coroutine to its end with await or metadataFailure, then
 * reads back what the stub recorded. Queued answers are handed out in the order they were added,
 * so the paging tests line them up page by page before the call. Lists arrive in two shapes: the
 * want list as one set of ids, the collection as a generator that fetches while it is consumed.
 */
#include "services/metadata/catalog_test_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <qcoro/qcoroasyncgenerator.h>

#include <gmock/gmock.h>

namespace quorvale::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// A page of a paged list: `count` entries from `first` on, and the page count unless none.
QByteArray pageOf(const char *list, const char *idKey, int first, int count, std::optional<int> pages)
{
    // Ids run upwards from `first` and each instance id is 1000 higher: first 100 and count 2 give
    // ids 100 and 101 with instances 1100 and 1101.
    QByteArray entries;
    for (int i = 0; i < count; ++i)
        entries += (i ? "," : "") + QByteArray("{\"") + idKey + "\":" + QByteArray::number(first + i)
            + ",\"instance_id\":" + QByteArray::number(1000 + first + i) + "}";
    QByteArray body = "{\"" + QByteArray(list) + "\":[" + entries + "]";
    // Without a count the whole "pagination" object is missing, which is a different answer from
    // one that says 0 pages.
    if (pages)
        body += ",\"pagination\":{\"pages\":" + QByteArray::number(*pages) + "}";
    return body + "}";
}

// Collects the ids a generator yields, in order, up to `take` if it is given. The generator and
// the limit are parameters of the inner coroutine, not captures, so they live in its frame for as
// long as it is suspended.
QList<qint64> releaseIdsOf(QCoro::AsyncGenerator<Json> entries, std::optional<int> take = std::nullopt)
{
    return await([](QCoro::AsyncGenerator<Json> generator, std::optional<int> limit) -> QCoro::Task<QList<qint64>> {
        QList<qint64> ids;
        QCORO_FOREACH(const Json &entry, generator) {
            ids.append(entry.at("id").get<qint64>());
            // Checked after the append and before the generator is advanced again: with a limit of
            // 10 the eleventh entry is never asked for, which is what lets a test see that no
            // further page is loaded.
            if (limit && ids.size() >= *limit)
                break;
        }
        co_return ids;
    }(std::move(entries), take));
}

class DiscogsAccountTest : public CatalogTest {};

TEST_F(DiscogsAccountTest, WantlistPagesAreReadUntilThePageCount)
{
    struct Case {
        std::string name;
        QList<std::optional<int>> pages; // what each answer says; none: no "pagination"
        qsizetype requests;
    };
    // A missing count and a count of 0 both end the reading after the first page, so neither may
    // loop or skip that page.
    const QList<Case> cases{{"no pagination", {std::nullopt}, 1}, {"zero pages", {0}, 1}, {"three pages", {3, 3, 3}, 3}};
    const auto client = discogs();
    for (const Case &c : cases) {
        // The client and the stub serve all the cases, so the recorded requests are dropped to
        // make the counts below belong to this case.
        stub.clearRequests();
        QList<qint64> expected;
        for (int page = 0; page < c.pages.size(); ++page) {
            const int count = page == 2 ? 30 : 100;
            // Every page repeats the first id of the previous one: the set holds it once.
            const int first = page * 100 - (page > 0 ? 1 : 0);
            stub.enqueue("GET", "/users/me/wants", StubResponse::json(pageOf("wants", "id", first, count, c.pages[page])));
            for (int i = first; i < first + count; ++i)
                if (!expected.contains(i))
                    expected.append(i);
        }
        // With three pages the ids are 0 to 99, 99 to 198 and 199 to 228: 230 entries, but 229 in
        // the set, since 99 comes twice.
        const QSet<qint64> ids = await(client.wantIds(QStringLiteral("me")));
        EXPECT_THAT(ids.values(), UnorderedElementsAreArray(expected)) << c.name;
        QStringList pages;
        for (const StubRequest &request : stub.requestsTo("/users/me/wants")) {
            pages.append(request.queryValue("page"));
            EXPECT_EQ(request.queryValue("per_page"), "100");
        }
        EXPECT_EQ(pages.size(), c.requests) << c.name;
        EXPECT_EQ(pages.constFirst(), "1") << c.name;
    }
}

// Reads the collection twice, once to its end and once for ten entries, to show that pages are
// fetched as the consumer gets to them.
TEST_F(DiscogsAccountTest, TheCollectionIsListedOldestFirstAndAPageIsAskedForOnlyWhenWanted)
{
    const auto client = discogs();
    const QByteArray path = "/users/me/collection/folders/0/releases";
    stub.enqueue("GET", path, StubResponse::json(pageOf("releases", "id", 0, 100, 3)));
    stub.enqueue("GET", path, StubResponse::json(pageOf("releases", "id", 100, 100, 3)));
    stub.enqueue("GET", path, StubResponse::json(pageOf("releases", "id", 200, 5, 3)));

    const QList<qint64> all = releaseIdsOf(client.collectionReleases(QStringLiteral("me")));
    // Two full pages and a last one of 5 make 205; the size is asserted first because the next
    // lines take the first and last elements.
    ASSERT_EQ(all.size(), 205);
    EXPECT_EQ(all.constFirst(), 0);
    EXPECT_EQ(all.constLast(), 204);
    const StubRequest first = stub.requestsTo(path).constFirst();
    EXPECT_EQ(first.queryValue("sort"), "added");
    EXPECT_EQ(first.queryValue("sort_order"), "asc");
    EXPECT_EQ(stub.requestsTo(path).size(), 3);

    stub.clearRequests();
    // One answer is enough although it announces three pages: the ten ids wanted all lie within
    // the first hundred.
    stub.enqueue("GET", path, StubResponse::json(pageOf("releases", "id", 0, 100, 3)));
    EXPECT_EQ(releaseIdsOf(client.collectionReleases(QStringLiteral("me")), 10).size(), 10);
    EXPECT_EQ(stub.requestsTo(path).size(), 1) << "a consumer that stops early costs no further page";
}

TEST_F(DiscogsAccountTest, TheUserNameIsOneEncodedSegmentOfEveryPath)
{
    const auto client = discogs();
    // One body answers any path below /users/, so a wrongly encoded name still gets an answer and
    // shows up in the recorded paths instead.
    stub.setHandler([](const StubRequest &request) -> std::optional<StubResponse> {
        if (request.path.startsWith("/users/"))
            return StubResponse::json(R"({"fields":[{"name":"Notes","id":3},{"name":"Notes","id":4},{"name":7,"id":5}]})");
        return std::nullopt;
    });
    const QString name = QStringLiteral("dj a/b");

    // Of two fields with the same name the later id wins, 4 over 3, and the entry whose name is a
    // number is skipped without failing the call.
    EXPECT_EQ(await(client.collectionFields(name)), (QHash<QString, qint64>{{"Notes", 4}}));
    // The shared answer has neither "wants" nor "pagination", so this call makes a single request
    // and adds one path to the list below.
    await(client.wantIds(name));
    await(client.setCollectionRating(name, 2, 30, 400, 4));
    // The path builder takes folder, release and instance in that order, and must give the very
    // path the rating was posted to.
    EXPECT_EQ(DiscogsProvider::_instance(name, 2, 30, 400),
              QStringLiteral("/users/dj%20a%2Fb/collection/folders/2/releases/30/instances/400"));

    QList<QByteArray> paths;
    for (const StubRequest &request : stub.requests())
        paths.append(request.path);
    EXPECT_THAT(paths, ElementsAre("/users/dj%20a%2Fb/collection/fields", "/users/dj%20a%2Fb/wants",
                                   "/users/dj%20a%2Fb/collection/folders/2/releases/30/instances/400"));
    const StubRequest rating = stub.requests().constLast();
    EXPECT_EQ(rating.method, "POST");
    EXPECT_EQ(rating.header("Content-Type"), "application/json");
    EXPECT_EQ(rating.body, R"({"rating":4})");
}

// A successful status is not enough: an answer that lacks the value the caller needs becomes an
// error.
TEST_F(DiscogsAccountTest, AnswersWithoutTheNeededFieldFail)
{
    const auto client = discogs();
    stub.enqueue("GET", "/oauth/identity", StubResponse::json(R"({"username":""})"));
    // Status 201 with no body carries no instance id, so the caller could not address the new copy
    // later.
    stub.enqueue("POST", "/users/me/collection/folders/1/releases/77", StubResponse::empty(201));
    stub.enqueue("POST", "/users/me/collection/folders/1/releases/78",
                 StubResponse::json(R"({"instance_id":555,"resource_url":"x"})", 201));

    const MetadataException unknown = metadataFailure(client.identity());
    EXPECT_EQ(unknown.message(), currentL10n().metadataUserUnknown("Discogs"));
    EXPECT_EQ(flagsOf(unknown), "unauthorized");
    const MetadataException notAdded = metadataFailure(client.addToCollection(QStringLiteral("me"), 77));
    EXPECT_EQ(notAdded.message(), currentL10n().discogsNotAddedToCollection());
    // No flag is set here, unlike for the empty user name, which counts as an unauthorised token.
    EXPECT_EQ(flagsOf(notAdded), "");
    EXPECT_EQ(await(client.addToCollection(QStringLiteral("me"), 78)), 555);
}

TEST_F(DiscogsAccountTest, WithoutATokenNothingIsSent)
{
    const auto client = discogs(std::nullopt);
    EXPECT_EQ(flagsOf(metadataFailure(client.identity())), "unauthorized");
    EXPECT_EQ(flagsOf(metadataFailure(client.wantIds(QStringLiteral("me")))), "unauthorized");
    // The token is checked before anything goes out, for plain calls and paged ones alike.
    EXPECT_TRUE(stub.requests().isEmpty());
}

// Sealed and mint share one text, so a text cannot be turned back into a single grade. No grade
// gives no text, not an empty one.
TEST_F(DiscogsAccountTest, GradesMapToTheCollectionFieldTexts)
{
    EXPECT_EQ(DiscogsProvider::conditionText(Condition::sealed), QStringLiteral("Mint (M)"));
    EXPECT_EQ(DiscogsProvider::conditionText(Condition::mint), QStringLiteral("Mint (M)"));
    EXPECT_EQ(DiscogsProvider::conditionText(Condition::veryGoodPlus), QStringLiteral("Very Good Plus (VG+)"));
    EXPECT_EQ(DiscogsProvider::conditionText(std::nullopt), std::nullopt);
}

} // namespace
} // namespace quorvale::test
