/*
 * Runs whole uploads against a stubbed HTTP server and checks three things: the requests sent, the
 * ids stored back on the copies and the report. The local rows come from the helpers of the base
 * fixture, while the online state is what a test enqueues as listings. The stub answers writes as
 * the services would but does not remember them, so a test with a second run has to script the
 * state that the first one left. Progress events pile up in the fixture across runs until a test
 * clears them.
 */
#include "services/upload/upload_test_support.h"

#include <gmock/gmock.h>

namespace quorvale::test {
namespace {

using ::testing::ElementsAre;

const QString collectionId = QStringLiteral("coll-1");
const QByteArray listing = "/users/me/collection/folders/0/releases";
// The ids matter to the expectations: notes are written to .../fields/3, and a listed note with
// field_id 1 is the media grade.
const QByteArray fields = R"({"fields":[{"name":"Media Condition","id":1},{"name":"Sleeve Condition","id":2},
                                        {"name":"Notes","id":3}]})";

// Wraps instance objects, given as comma-separated JSON without brackets, in a page that says it
// is the only one, so one request reads the collection. An empty string gives an empty collection.
QByteArray collectionPage(const QByteArray &entries)
{
    return "{\"pagination\":{\"pages\":1},\"releases\":[" + entries + "]}";
}

// Gives each test a signed-in user "me" with three note fields and an empty collection; tests
// replace these answers where they need other data.
class UploadServiceTest : public UploadTest {
protected:
    void SetUp() override
    {
        UploadTest::SetUp();
        stub.setDefault("GET", "/oauth/identity", StubResponse::json(R"({"username":"me"})"));
        stub.setDefault("GET", "/users/me/collection/fields", StubResponse::json(fields));
        stub.setDefault("GET", listing, StubResponse::json(collectionPage("")));
        // Writes answer from `failures` first ("METHOD path" → statuses), else as the service
        // does; additions give instance ids 501, 502, ...
        stub.setHandler([this](const StubRequest &request) -> std::optional<StubResponse> {
            // The key holds the path without its query. Statuses are used up one per request, so
            // with {500} the first matching request fails and the next gets the normal answer.
            auto failing = failures.find(request.method + ' ' + request.path);
            if (failing != failures.end() && !failing->isEmpty())
                return StubResponse::empty(failing->takeFirst());
            // Adding a copy posts to the release itself, while an edit of an existing copy has
            // /instances/ in its path, so the two are told apart by that part. Only additions to
            // folder 1 are answered here.
            if (request.method == "POST" && request.path.startsWith("/users/me/collection/folders/1/releases/")
                && !request.path.contains("/instances/"))
                return StubResponse::json("{\"instance_id\":" + QByteArray::number(++lastInstance) + "}", 201);
            if (request.method == "POST" && request.path.contains("/instances/"))
                return StubResponse::empty(204);
            // The wantlist lies under /users/ and answers 201; the other PUT the tests send is the
            // MusicBrainz one, which gets 200.
            if (request.method == "PUT")
                return StubResponse::empty(request.path.startsWith("/users/") ? 201 : 200);
            // Leaves the request to the enqueued and default answers. The reads come this way, and
            // so does the POST for the MusicBrainz token.
            return std::nullopt;
        });
    }

    // Events are appended to those of earlier runs, so a test that runs twice clears progress in
    // between if it looks at positions.
    UploadReport run(const UploadService &upload, UploadService::CancelTest cancelled = {})
    {
        return await(upload.run(std::move(cancelled), [this](const UploadProgress &event) { progress.append(event); }));
    }

    // Raised before use, so the first addition gets 501.
    qint64 lastInstance = 500;
    QHash<QByteArray, QList<int>> failures;
    QList<UploadProgress> progress;
};

// The online account holds one instance of release 10 while two local copies exist, so one copy is
// linked and the other added. The second run then proves that the stored ids and uploaded values
// are recognised, since nothing is written again.
TEST_F(UploadServiceTest, AFirstRunLinksAddsUpdatesAndASecondRunOnlyReads)
{
    // The first copy differs from instance 100 only in notes and rating. Its grade "sealed"
    // matches the listed "Mint (M)", so no grade is sent, and the notes go out trimmed as "Nice".
    // The second copy has no values and becomes a plain addition.
    edition(QStringLiteral("a"), 10, QStringLiteral("mb-a"),
            {{{"media_condition", "sealed"}, {"notes", "  Nice  "}, {"rating", 4}, {"extra", R"({"keep":1})"}}, {}});
    edition(QStringLiteral("b"), 20, std::nullopt, {{{"extra", "[1,2]"}}});
    // Without a Discogs id this edition takes no part in the collection upload, yet its
    // MusicBrainz id is still sent.
    edition(QStringLiteral("local-only"), std::nullopt, QStringLiteral("mb-l"));
    wish(QStringLiteral("w1"), 30);
    wish(QStringLiteral("w2"), 31);
    // Wants the same release as w1. One PUT for 30 covers both, and 31 is already on the wantlist,
    // so the wishlist count is 1.
    wish(QStringLiteral("w3"), 30);
    stub.enqueue("GET", listing,
                 StubResponse::json(collectionPage(R"j({"id":10,"instance_id":100,"folder_id":1,
                                                      "notes":[{"field_id":1,"value":"Mint (M)"}]})j")));
    stub.enqueue("GET", "/users/me/wants", StubResponse::json(R"({"wants":[{"id":31}]})"));
    stub.enqueue("GET", "/ws/2/release", StubResponse::json(R"({"release-count":0,"releases":[]})"));
    const UploadService upload = service({true, true, collectionId}, musicBrainzAccount());

    const UploadReport first = run(upload);

    EXPECT_THAT(sent(), ElementsAre("GET /oauth/identity", "GET /users/me/collection/fields",
                                    QString::fromUtf8("GET " + listing + "?page=1&per_page=100&sort=added&sort_order=asc"),
                                    "POST /users/me/collection/folders/1/releases/10/instances/100/fields/3?value=Nice",
                                    "POST /users/me/collection/folders/1/releases/10/instances/100",
                                    "POST /users/me/collection/folders/1/releases/10",
                                    "POST /users/me/collection/folders/1/releases/20",
                                    "GET /users/me/wants?page=1&per_page=100", "PUT /users/me/wants/30",
                                    "POST /oauth2/token",
                                    "GET /ws/2/release?collection=coll-1&limit=100&offset=0&fmt=json",
                                    "PUT /ws/2/collection/coll-1/releases/mb-a;mb-l?client=Quorvale-1.1.2"));
    // Index 4 is the POST to instance 100 itself. The body holds the rating alone, since notes
    // travel through the field request before it.
    EXPECT_EQ(stub.requests().at(4).body, R"({"rating":4})");
    // The instance id is merged into the existing object, so the unrelated key "keep" survives.
    EXPECT_EQ(extraOf("a-c0"), R"({"keep":1,"discogsInstanceId":100})");
    EXPECT_EQ(extraOf("a-c1"), R"({"discogsInstanceId":501})");
    EXPECT_EQ(extraOf("b-c0"), R"({"discogsInstanceId":502})") << "an extra that is no object reads as an empty one";
    EXPECT_EQ(extraOf("local-only-c0"), "NULL");
    // Added are 501 and 502, linked is 100. The copy on instance 100 counts as one update although
    // it took two requests.
    EXPECT_EQ(first.summary(), QStringLiteral(
        "Discogs collection: 2 new · 1 updated · 1 already there · Wishlist: 1 new · MusicBrainz: 2 new"));
    // The total of 3 is the number of copies with a Discogs release: two of a and one of b. The
    // last event counts the two MusicBrainz ids instead, so the total belongs to its stage.
    EXPECT_EQ(progress.constFirst(), (UploadProgress{"Reading Discogs collection …", 0, 3}));
    EXPECT_EQ(progress.at(1), (UploadProgress{"Discogs collection", 1, 3}));
    EXPECT_EQ(progress.constLast(), (UploadProgress{"MusicBrainz collection", 2, 2}));

    // The accounts as the first run left them.
    stub.clearRequests();
    progress.clear();
    // Mirrors what the first run wrote, with rating and notes now on instance 100. Leaving either
    // out would make the second run send it again.
    stub.enqueue("GET", listing, StubResponse::json(collectionPage(R"j(
        {"id":10,"instance_id":100,"folder_id":1,"rating":4,"notes":[{"field_id":1,"value":"Mint (M)"},{"field_id":3,"value":"Nice"}]},
        {"id":10,"instance_id":501,"folder_id":1},{"id":20,"instance_id":502,"folder_id":1})j")));
    stub.enqueue("GET", "/users/me/wants", StubResponse::json(R"({"wants":[{"id":31},{"id":30}]})"));
    stub.enqueue("GET", "/ws/2/release",
                 StubResponse::json(R"({"release-count":2,"releases":[{"id":"mb-a"},{"id":"mb-l"}]})"));

    const UploadReport second = run(upload);
    for (const QString &request : sent())
        EXPECT_TRUE(request.startsWith("GET ")) << request.toStdString();
    EXPECT_EQ(second.summary(), QStringLiteral("Everything up to date"));
    EXPECT_EQ(extraOf("a-c1"), R"({"discogsInstanceId":501})");
}

TEST_F(UploadServiceTest, CopiesKeepTheirInstanceAndLinksToGoneInstancesAreRenewed)
{
    // Both copies name instance 7, which is listed under release 10. Each keeps it: neither is
    // added or linked to the free instance 9, and the single update is the rating of the first
    // copy.
    edition(QStringLiteral("a"), 10, std::nullopt,
            {{{"extra", R"({"discogsInstanceId":7})"}, {"rating", 2}}, {{"extra", R"({"discogsInstanceId":7})"}}});
    // Instance 8 was removed online; 20's only instance belongs to another release's link.
    edition(QStringLiteral("b"), 20, std::nullopt, {{{"extra", R"({"discogsInstanceId":8})"}}});
    // Instance 9 does exist online, but under release 10. A stored id counts only if it is listed
    // for the copy's own release, so this copy is linked to 12.
    edition(QStringLiteral("c"), 30, std::nullopt, {{{"extra", R"({"discogsInstanceId":9})"}}});
    stub.enqueue("GET", listing, StubResponse::json(collectionPage(R"(
        {"id":10,"instance_id":7,"folder_id":3},{"id":10,"instance_id":9},{"id":20,"instance_id":11},
        {"id":30,"instance_id":12})")));

    const UploadReport report = run(service({true, false, std::nullopt}));

    QStringList writes;
    for (const QString &request : sent())
        if (!request.startsWith("GET "))
            writes.append(request);
    // The edit goes to folder 3, taken from the listing, and not to folder 1, where additions go.
    EXPECT_THAT(writes, ElementsAre("POST /users/me/collection/folders/3/releases/10/instances/7"))
        << "instance 9 of release 10 stays untouched";
    EXPECT_EQ(extraOf("b-c0"), R"({"discogsInstanceId":11})");
    EXPECT_EQ(extraOf("c-c0"), R"({"discogsInstanceId":12})") << "instance 9 belongs to another release";
    // The two renewed links of b and c; the copies of a already had theirs and are not counted.
    EXPECT_EQ(report.discogsLinked, 2);
    EXPECT_EQ(report.discogsAdded, 0);
    EXPECT_EQ(report.discogsUpdated, 1);
}

TEST_F(UploadServiceTest, OnlyWhatACopyHoldsIsSent)
{
    // Blank notes, a zero rating and no grades send nothing; an owner without a "Notes" field
    // gets no notes.
    edition(QStringLiteral("a"), 10, std::nullopt, {{{"notes", "   "}, {"rating", 0}}});
    edition(QStringLiteral("b"), 20, std::nullopt, {{{"notes", "Signed"}, {"sleeve_condition", "veryGoodPlus"}}});
    // Takes the place of the fixture's field list. Without "Notes" there is no field id to write
    // to, so "Signed" is left out and the run goes on without an error.
    stub.setDefault("GET", "/users/me/collection/fields",
                    StubResponse::json(R"({"fields":[{"name":"Sleeve Condition","id":2}]})"));
    stub.enqueue("GET", listing, StubResponse::json(collectionPage(R"({"id":10,"instance_id":1},{"id":20,"instance_id":2})")));

    const UploadReport report = run(service({true, false, std::nullopt}));

    QList<StubRequest> writes;
    for (const StubRequest &request : stub.requests())
        if (request.method != "GET")
            writes.append(request);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes.constFirst().path, "/users/me/collection/folders/1/releases/20/instances/2/fields/2");
    // The stored grade name is sent as the label Discogs uses, to the field found by its name,
    // here id 2.
    EXPECT_EQ(writes.constFirst().queryValue("value"), "Very Good Plus (VG+)");
    EXPECT_EQ(report.discogsUpdated, 1);
}

// A 500 concerns one release, so it is noted in errors and the run goes on. A 401 concerns the
// account, so run() throws and later copies and the wishlist are not tried.
TEST_F(UploadServiceTest, AFailingReleaseIsListedWhileARefusedAccountEndsTheRun)
{
    edition(QStringLiteral("a"), 10);
    edition(QStringLiteral("b"), 20);
    wish(QStringLiteral("w"), 30);
    failures["POST /users/me/collection/folders/1/releases/10"] = {500};
    failures["PUT /users/me/wants/30"] = {500};
    stub.setDefault("GET", "/users/me/wants", StubResponse::json(R"({"wants":[]})"));

    const UploadReport report = run(service({true, true, std::nullopt}));
    EXPECT_EQ(report.errors, (QStringList{"Discogs 10: Discogs error 500", "Wishlist 30: Discogs error 500"}));
    EXPECT_EQ(report.discogsAdded, 1);
    // The failed wish adds no wishlist count, so that part is missing from the summary, while both
    // errors are counted.
    EXPECT_EQ(report.summary(), QStringLiteral("Discogs collection: 1 new · 2 errors"));
    EXPECT_EQ(progress.at(1), (UploadProgress{"Discogs collection", 1, 2})) << "a failed copy counts as done";

    stub.clearRequests();
    failures["POST /users/me/collection/folders/1/releases/10"] = {401};
    const MetadataException refused = metadataFailure(service({true, true, std::nullopt}).run({}, {}));
    EXPECT_EQ(flagsOf(refused), "unauthorized");
    // The listing is empty again, so the instance stored for b no longer exists online and a run
    // that went on would have added release 20 anew. No such request shows that it stopped at
    // release 10.
    EXPECT_TRUE(stub.requestsTo("/users/me/collection/folders/1/releases/20").isEmpty());
    EXPECT_TRUE(stub.requestsTo("/users/me/wants").isEmpty());
}

TEST_F(UploadServiceTest, ACancelledRunStopsBeforeTheNextCopyAndSaysSo)
{
    edition(QStringLiteral("a"), 10, std::nullopt, {{{"rating", 3}}, {}, {}});
    wish(QStringLiteral("w"), 30);
    stub.enqueue("GET", listing, StubResponse::json(collectionPage(R"({"id":10,"instance_id":1})")));
    bool cancel = false;
    const UploadService upload = service({true, true, std::nullopt});
    const auto task = [&] {
        // The flag is raised by the event for the second finished copy and stays raised through
        // later events. The run is thus stopped at a known point, between the second and the third
        // copy.
        return upload.run([&] { return cancel; },
                          [&](const UploadProgress &event) { cancel = cancel || event.done == 2; });
    };

    const UploadReport report = await(task());

    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.discogsLinked, 1);
    EXPECT_EQ(report.discogsAdded, 1);
    EXPECT_EQ(report.discogsUpdated, 1);
    // Only the addition posts to this exact path; the rating of the first copy goes to
    // .../instances/1. A third copy handled after the cancellation would make it 2.
    EXPECT_EQ(stub.requestsTo("/users/me/collection/folders/1/releases/10").size(), 1);
    EXPECT_TRUE(stub.requestsTo("/users/me/wants").isEmpty());
    EXPECT_EQ(report.summary(), QStringLiteral("Discogs collection: 1 new · 1 updated · 1 already there (canceled)"));
}

TEST_F(UploadServiceTest, NothingToCompareSendsNothing)
{
    // No copies with a Discogs release and an empty wishlist: the identity alone.
    edition(QStringLiteral("a"), std::nullopt);
    const UploadReport report = run(service({true, true, std::nullopt}));
    EXPECT_THAT(sent(), ElementsAre("GET /oauth/identity"));
    EXPECT_EQ(report.summary(), QStringLiteral("Everything up to date"));
    // A MusicBrainz collection id alone is not enough: with both Discogs targets off, the service
    // is available only once it also has an account.
    EXPECT_FALSE(service({false, false, collectionId}).available()) << "not signed in to MusicBrainz";
    EXPECT_TRUE(service({false, false, collectionId}, musicBrainzAccount()).available());
}

TEST(UploadReportSummary, JoinsTheCountsAndNamesErrorsOrCancellation)
{
    // The summary is localized text, and this test runs without the fixture, so it sets English
    // itself.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    struct Case {
        UploadReport report;
        const char *summary;
    };
    // The values are positional: added, linked, updated, wishlist, MusicBrainz, cancelled, errors.
    // Zero counts are left out, one error takes the singular, and a cancelled report ends with the
    // cancellation in place of its error count.
    const QList<Case> cases{
        {{}, "Everything up to date"},
        {{0, 0, 0, 0, 0, false, {"x", "y"}}, "Everything up to date · 2 errors"},
        {{0, 0, 0, 0, 0, false, {"x"}}, "Everything up to date · 1 error"},
        {{2, 0, 1, 0, 0, true, {"x"}}, "Discogs collection: 2 new · 1 updated (canceled)"},
        {{0, 3, 0, 1, 4, false, {}}, "3 already there · Wishlist: 1 new · MusicBrainz: 4 new"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.report.summary(), QString::fromUtf8(c.summary));
}

} // namespace
} // namespace quorvale::test
