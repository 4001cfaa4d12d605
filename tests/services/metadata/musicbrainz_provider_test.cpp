/*
 * Drives a MusicBrainz client against a local stub server and checks both directions: the requests
 * it sends and how it turns replies into candidates, a release or an error. The fixture supplies
 * the stub, the test clock and the limiter; a test scripts replies, awaits a client call and then
 * reads the recorded requests or the clock's waits. Answers put in with enqueue are used up before
 * the one from setDefault applies. Tests that count requests over several cases clear the stub or
 * create a new one for each case, because recorded requests pile up.
 */
#include "catalog_test_support.h"

#include "core/format_exception.h"

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

const QByteArray searchPath = "/ws/2/release";
// A well-formed reply without hits, so a search that parses it returns an empty list instead of
// failing.
const QString empty = QStringLiteral(R"({"created": "x", "count": 0, "offset": 0, "releases": []})");

class MusicBrainzProviderTest : public CatalogTest {};

} // namespace

TEST_F(MusicBrainzProviderTest, SearchesSendEscapedLuceneQueriesAsDecodedPairs)
{
    stub.setDefault("GET", searchPath, StubResponse::json(empty.toUtf8()));
    struct Case {
        const char *name;
        std::function<QCoro::Task<QList<MetadataCandidate>>(const MusicBrainzProvider &)> search;
        QStringList queries; // one per request, in order; none: no request
        const char *limit;
    };
    // The barcode "4 006381-33314 2" loses its blanks and dash and becomes 4006381333142; "none"
    // leaves no digits, so nothing is sent. A catalogue number that contains a blank is asked for
    // in both spellings, joined by OR within one request: HR 1001/2 and HR1001/2. Lucene's special
    // characters get a backslash even inside quotes, which is why the dash in HR-1001 is escaped.
    // A label narrows a text search but does not start one by itself.
    const QList<Case> cases{
        {"a barcode by its digits", [](auto &c) { return c.searchByBarcode("4 006381-33314 2"); },
         {"barcode:4006381333142"}, "15"},
        {"a code without digits", [](auto &c) { return c.searchByBarcode("none"); }, {}, ""},
        {"a catalogue number without blanks", [](auto &c) { return c.searchByCatalogNumber(" HR-1001 "); },
         {R"(catno:"HR\-1001")"}, "15"},
        {"a catalogue number with a blank and a slash, spelled and joined",
         [](auto &c) { return c.searchByCatalogNumber("HR 1001/2"); },
         {R"(catno:"HR 1001\/2" OR catno:"HR1001\/2")"}, "15"},
        {"text with a colon and a plus", [](auto &c) { return c.searchByText(" Live: A+B ", {}); },
         {R"((release:(Live\: A\+B) OR artist:(Live\: A\+B)))"}, "20"},
        {"text and label", [](auto &c) { return c.searchByText("Night Ferry", QStringLiteral(" Harbour \"Rec\" ")); },
         {R"((release:(Night Ferry) OR artist:(Night Ferry)) AND label:"Harbour \"Rec\"")"}, "20"},
        {"only a label", [](auto &c) { return c.searchByText("  ", QStringLiteral("Harbour")); }, {}, ""},
    };
    const MusicBrainzProvider client = musicBrainz();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.clearRequests();
        // Holds for the cases without a query too: they return an empty list, not an error.
        EXPECT_TRUE(await(c.search(client)).isEmpty());
        // Has to stop the test on a mismatch, since the loop below indexes the recorded requests
        // by the expected count.
        ASSERT_EQ(stub.requests().size(), c.queries.size());
        for (qsizetype i = 0; i < c.queries.size(); ++i) {
            const StubRequest &request = stub.requests()[i];
            EXPECT_EQ(request.path, searchPath);
            // Compares names, values and their order after percent-decoding, so the expected
            // queries can be written with plain quotes and blanks.
            EXPECT_EQ(pairs(request), (QStringList{"query=" + c.queries[i], QStringLiteral("limit=") + c.limit, "fmt=json"}));
            EXPECT_EQ(request.header("User-Agent"), userAgent.toUtf8());
            EXPECT_EQ(request.header("Accept"), "application/json");
        }
    }
}

// An EAN-13 code with a leading zero and the twelve-digit UPC without it mark the same article, so
// a release may be filed under either.
TEST_F(MusicBrainzProviderTest, AThirteenDigitCodeWithALeadingZeroIsTriedAgainAsTwelveDigits)
{
    const QByteArray hit = fixture("http/musicbrainz/search.json");
    struct Case {
        const char *name;
        QString barcode;
        QList<QByteArray> answers;
        QStringList queries;
        qsizetype hits;
    };
    // The second query is sent only after an empty first answer: 0712345678911 finds nothing, the
    // zero is dropped, and 712345678911 brings the two hits. If the first answer has hits, there
    // is one request. Codes that are already twelve digits long or start with another digit are
    // not shortened.
    const QList<Case> cases{
        {"not found as 13, found as 12", "0712345678911", {empty.toUtf8(), hit},
         {"barcode:0712345678911", "barcode:712345678911"}, 2},
        {"not found either way", "0712345678911", {empty.toUtf8(), empty.toUtf8()},
         {"barcode:0712345678911", "barcode:712345678911"}, 0},
        {"found as 13", "0712345678911", {hit}, {"barcode:0712345678911"}, 2},
        {"13 digits without a leading 0", "4006381333142", {empty.toUtf8()}, {"barcode:4006381333142"}, 0},
        {"12 digits", "712345678911", {empty.toUtf8()}, {"barcode:712345678911"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.clearRequests();
        // Queues one answer per expected request, so nothing is left over to answer the next case.
        for (const QByteArray &answer : c.answers)
            stub.enqueue("GET", searchPath, StubResponse::json(answer));
        EXPECT_EQ(await(musicBrainz().searchByBarcode(c.barcode)).size(), c.hits);
        QStringList queries;
        for (const StubRequest &request : stub.requests())
            queries.append(request.queryValue("query"));
        EXPECT_EQ(queries, c.queries);
    }
}

TEST_F(MusicBrainzProviderTest, ABusyServiceIsAskedAgainAfterTwoFourAndEightSeconds)
{
    const auto busy = StubResponse::json("{\"error\": \"busy\"}", 503);
    // Four attempts are the limit. With three busy answers the fourth request gets the default
    // reply and succeeds; with four the last attempt is busy as well and the failure reaches the
    // caller.
    for (int busyAnswers : {3, 4}) {
        SCOPED_TRACE(busyAnswers);
        // A stub of its own for each round keeps queued answers and the request count apart.
        CatalogStub service;
        for (int i = 0; i < busyAnswers; ++i)
            service.enqueue("GET", searchPath, busy);
        service.setDefault("GET", searchPath, StubResponse::file("musicbrainz/search.json"));
        // A limiter that remembered the previous round's last request could add the rest of its
        // interval to the recorded waits.
        musicBrainzLimiter = limiter(MusicBrainzProvider::interval);
        clock.clearWaits();
        const MusicBrainzProvider client = musicBrainz(service.origin());
        if (busyAnswers == 3) {
            EXPECT_EQ(await(client.searchByText("x", {})).size(), 2);
        } else {
            const MetadataException error = metadataFailure(client.searchByText("x", {}));
            EXPECT_EQ(error.message(), QString::fromUtf8("MusicBrainz is busy – please try again later"));
            EXPECT_EQ(flagsOf(error), "rateLimited");
        }
        // The same for both rounds: no further wait follows the fourth attempt.
        EXPECT_EQ(clock.waits(), (QList<Milliseconds>{2s, 4s, 8s}));
        EXPECT_EQ(service.requests().size(), 4);
    }
}

TEST_F(MusicBrainzProviderTest, AnswersOtherThanReleasesBecomeErrors)
{
    struct Case {
        const char *name;
        StubResponse response;
        const char *message;
    };
    // An error object counts as a failure even with status 200, and a value that is no string is
    // turned into text, so 42 reads "MusicBrainz: 42". Status 404 has its own wording, whatever
    // the body says; 400 without an error text falls back to the number.
    const QList<Case> cases{
        {"an error object", StubResponse::json(R"({"error": "Invalid mbid.", "help": "see docs"})"),
         "MusicBrainz: Invalid mbid."},
        {"an error that is no text", StubResponse::json(R"({"error": 42})"), "MusicBrainz: 42"},
        {"not found", StubResponse::json(R"({"error": "Not Found"})", 404), "Not found (MusicBrainz)"},
        {"another status", StubResponse::json("{}", 400), "MusicBrainz error 400"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.setDefault("GET", searchPath, c.response);
        const MetadataException error = metadataFailure(musicBrainz().searchByText("x", {}));
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        // No flag at all: these failures are neither "offline" nor "rateLimited".
        EXPECT_EQ(flagsOf(error), "");
    }
    // An error beside the releases is no failure.
    stub.setDefault("GET", searchPath, StubResponse::json(R"({"error": "partial", "releases": []})"));
    EXPECT_TRUE(await(musicBrainz().searchByText("x", {})).isEmpty());

    // None of these bodies is a JSON object. They surface as a FormatException, not as the
    // MetadataException used for errors the service reports.
    for (const QByteArray &body : {QByteArray(""), QByteArray("[]"), QByteArray("<html/>")}) {
        stub.setDefault("GET", searchPath, StubResponse::json(body));
        EXPECT_THROW(await(musicBrainz().searchByText("x", {})), FormatException) << body.constData();
    }
}

TEST_F(MusicBrainzProviderTest, ALookupAsksForTheWholeReleaseUnderItsIdAsOneSegment)
{
    const QByteArray path = "/ws/2/release/1c9a5c7b-7d2f-4b64-8e5f-2a3b4c5d6e7f";
    stub.setDefault("GET", path, StubResponse::file("musicbrainz/release.json"));
    const MetadataRelease release = await(musicBrainz().fetchRelease("1c9a5c7b-7d2f-4b64-8e5f-2a3b4c5d6e7f"));
    EXPECT_EQ(release.title, "Night Ferry");
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_EQ(pairs(stub.requests()[0]),
              (QStringList{"inc=recordings+artist-credits+labels+release-groups", "fmt=json"}));
    // The decoded pairs cannot show this, so the raw query is read. A server that decodes queries
    // as form data would take a bare plus for a blank.
    EXPECT_TRUE(stub.requests()[0].rawQuery.contains("%2B")) << "the plus signs are sent encoded";

    stub.clearRequests();
    // No reply is scripted for this path, so the lookup fails; what counts is the request it sent.
    // The slashes and the question mark of the id are encoded, so they can neither leave the
    // release path nor add a parameter, and the last pair is still fmt=json.
    metadataFailure(musicBrainz().fetchRelease("../collection/x?fmt=xml"));
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_EQ(stub.requests()[0].path, "/ws/2/release/..%2Fcollection%2Fx%3Ffmt%3Dxml");
    EXPECT_EQ(pairs(stub.requests()[0]).last(), "fmt=json");
}

TEST_F(MusicBrainzProviderTest, ImagesAreFetchedWithTheUserAgentAlone)
{
    // Compares the whole header list, so the Accept header that searches send must not appear
    // here.
    EXPECT_EQ(musicBrainz().imageHeaders(QUrl("https://art.example/release/x/front-500")),
              (HttpHeaders{{"User-Agent", userAgent.toUtf8()}}));
}
