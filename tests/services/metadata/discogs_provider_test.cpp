/*
 * Tests the Discogs client over HTTP against a stub service: headers, the token check, query
 * encoding, retries, status handling, market prices and image headers. A test sets the stub's
 * answers, runs one or more calls, then compares the recorded requests and, where timing matters,
 * the waits noted by the fixture's clock. The clients a test makes share the fixture's limiter, so
 * one client's requests and answers can delay another's. Failures are compared by their message
 * and by flags such as "unauthorized" or "rateLimited".
 */
#include "catalog_test_support.h"

#include "core/format_exception.h"

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

const QByteArray searchPath = "/database/search";

class DiscogsProviderTest : public CatalogTest {};

// Keeps the order in which the headers were sent but drops the rest, since the HTTP library adds
// headers of its own that would upset an exact comparison.
QList<QByteArray> discogsHeaderNames(const StubRequest &request)
{
    QList<QByteArray> names;
    for (const QByteArray &name : request.headerNames())
        if (name == "user-agent" || name == "accept" || name == "authorization")
            names.append(name);
    return names;
}

} // namespace

TEST_F(DiscogsProviderTest, SendsItsHeadersInOrderWithTheTokenOnlyWhenOneIsSet)
{
    // A default answers any number of requests, which suits the two searches here; enqueue would
    // serve one request per call.
    stub.setDefault("GET", searchPath, StubResponse::json("{\"results\": []}"));
    await(discogs().searchByText("night ferry", {}));
    ASSERT_EQ(stub.requests().size(), 1);
    const StubRequest &request = stub.requests().constFirst();
    EXPECT_EQ(discogsHeaderNames(request), (QList<QByteArray>{"user-agent", "accept", "authorization"}));
    EXPECT_EQ(request.header("User-Agent"), userAgent.toUtf8());
    EXPECT_EQ(request.header("Accept"), "application/vnd.discogs.v2.discogs+json");
    EXPECT_EQ(request.header("Authorization"), "Discogs token=" + token.toUtf8());

    // Settings text never adds a header line of its own.
    await(discogs(QStringLiteral("  abc\r\nX-Injected: 1  ")).searchByText("night ferry", {}));
    // The line break inside the token is removed and the outer blanks are trimmed, so the rest of
    // the text joins "abc" in one value and cannot start a new header.
    EXPECT_EQ(stub.requests().last().header("Authorization"), "Discogs token=abcX-Injected: 1");
    EXPECT_FALSE(stub.requests().last().hasHeader("X-Injected"));
}

TEST_F(DiscogsProviderTest, WithoutATokenEveryCallFailsUnauthorisedBeforeAnyRequest)
{
    // A token made of blanks and tabs is treated exactly like none.
    for (const std::optional<QString> &blank : {std::optional<QString>(), std::optional<QString>(" \t ")}) {
        const DiscogsProvider client = discogs(blank);
        EXPECT_FALSE(client.isConfigured());
        // The stub's own origin is the one place that would get the token, so this shows that a
        // blank one adds no Authorization header even there.
        for (const auto &[name, value] : client.imageHeaders(stub.origin()))
            EXPECT_NE(name, "Authorization");
        std::vector<MetadataException> failures;
        failures.push_back(metadataFailure(client.searchByBarcode("4006381333142")));
        failures.push_back(metadataFailure(client.searchByCatalogNumber("HR 1001")));
        failures.push_back(metadataFailure(client.searchByText("night ferry", {})));
        failures.push_back(metadataFailure(client.fetchRelease("1234567")));
        failures.push_back(metadataFailure(client.fetchMarketPrice("1234567", "EUR")));
        // The generic send is in the list too, because a write must pass the same token check as
        // the searches and lookups.
        failures.push_back(metadataFailure(client.send("POST", "/users/x/wants/1", Json::object())));
        for (const MetadataException &error : failures) {
            EXPECT_EQ(flagsOf(error), "unauthorized");
            EXPECT_EQ(error.message(), QString::fromUtf8("Discogs token missing (Settings → Metadata & recognition)"));
        }
    }
    EXPECT_TRUE(stub.requests().isEmpty());
    // The failures come without any delay as well, so a missing token is not held up by the
    // limiter or by retries.
    EXPECT_TRUE(clock.waits().isEmpty());
}

TEST_F(DiscogsProviderTest, SearchesSendTheirParametersPercentEncodedInOrder)
{
    stub.setDefault("GET", searchPath, StubResponse::json("{\"results\": []}"));
    struct Case {
        const char *name;
        std::function<QCoro::Task<QList<MetadataCandidate>>(const DiscogsProvider &)> search;
        QStringList pairs; // empty: no request at all
    };
    // These two parameters lead every search, and the comparison below is by order, so a new
    // common parameter has to be added here.
    const QStringList base{"type=release", "per_page=25"};
    const QList<Case> cases{
        {"a barcode by its digits", [](auto &c) { return c.searchByBarcode(" 4 006381-333142 "); },
         base + QStringList{"barcode=4006381333142"}},
        {"a barcode without digits", [](auto &c) { return c.searchByBarcode("n/a"); }, {}},
        {"a catalogue number trimmed", [](auto &c) { return c.searchByCatalogNumber("  HR 1001 "); },
         base + QStringList{"catno=HR 1001"}},
        {"a blank catalogue number", [](auto &c) { return c.searchByCatalogNumber("   "); }, {}},
        {"text and label, a plus and an ampersand kept",
         [](auto &c) { return c.searchByText(" AC+DC & Friends ", QStringLiteral(" Harbour+ ")); },
         base + QStringList{"q=AC+DC & Friends", "label=Harbour+"}},
        {"a blank label is left out", [](auto &c) { return c.searchByText("x", QStringLiteral("  ")); },
         base + QStringList{"q=x"}},
        {"blank text sends nothing, label or not", [](auto &c) { return c.searchByText("  ", QStringLiteral("HR")); },
         {}},
    };
    const DiscogsProvider client = discogs();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.clearRequests();
        EXPECT_TRUE(await(c.search(client)).isEmpty());
        // No expected pairs means that the input was blank once trimmed, or had no digits for a
        // barcode. The client then returns an empty list without spending a request.
        if (c.pairs.isEmpty()) {
            EXPECT_TRUE(stub.requests().isEmpty());
            continue;
        }
        ASSERT_EQ(stub.requests().size(), 1);
        EXPECT_EQ(stub.requests()[0].path, searchPath);
        // This compares the decoded values; the check on the raw query after it shows that the
        // plus in "AC+DC" travelled in encoded form.
        EXPECT_EQ(pairs(stub.requests()[0]), c.pairs);
        EXPECT_FALSE(stub.requests()[0].rawQuery.contains('+')) << "a raw + would arrive as a blank";
    }
}

TEST_F(DiscogsProviderTest, RetriesOnceAfterANetworkFailureAndBacksOffThreeTimesOnTheLimit)
{
    const auto limited = StubResponse::json("{\"message\": \"You are making requests too quickly.\"}", 429);
    const auto found = StubResponse::json("{\"results\": [{\"id\": 1, \"title\": \"A - B\"}]}");
    struct Case {
        const char *name;
        QList<StubResponse> answers; // the first one a dropped connection when `dropFirst`
        bool dropFirst;
        QList<Milliseconds> waits;
        const char *failure; // empty: success
    };
    // A dropped connection is retried after 800 ms, and the limiter then adds the 250 ms still
    // missing from its spacing of 1050 ms. After a limit answer the waits of 5, 10 and 20 s
    // already exceed that spacing, so nothing is added. Drops and limit answers share one count of
    // four attempts: after a drop the first limit answer is the second attempt, so it waits 10 s
    // and leaves room for just two more.
    const QList<Case> cases{
        {"three limit answers, then success", {limited, limited, limited, found}, false, {5s, 10s, 20s}, ""},
        {"four limit answers", {limited, limited, limited, limited}, false, {5s, 10s, 20s},
         "Discogs request limit reached – please wait a moment"},
        {"a dropped connection, then success", {found}, true, {800ms, 250ms}, ""},
        {"a dropped connection, then the limit: the back-off starts at its second step",
         {limited, limited, limited}, true, {800ms, 250ms, 10s, 20s},
         "Discogs request limit reached – please wait a moment"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new service and limiter for each case: the spacing left over from the last request of
        // one case would otherwise appear as an extra wait in the next.
        CatalogStub service;
        discogsLimiter = limiter(DiscogsProvider::interval);
        clock.clearWaits();
        // Held by shared pointers because the handlers and the test must see the same list and
        // flag; a plain copy in the handler would leave the final check looking at an untouched
        // list.
        auto answers = std::make_shared<QList<StubResponse>>(c.answers);
        auto dropping = std::make_shared<bool>(c.dropFirst);
        // Dropping ends with the first wait, not after a number of requests, so a repeat sent
        // without waiting is dropped as well and the client's own retry is the first to succeed.
        clock.onWait([dropping](Milliseconds) { *dropping = false; });
        service.setHandler([answers, dropping](const StubRequest &) -> std::optional<StubResponse> {
            if (*dropping)
                return StubResponse::dropped();
            return answers->isEmpty() ? std::nullopt : std::optional<StubResponse>(answers->takeFirst());
        });
        DiscogsProvider client(http, discogsLimiter, token, userAgent, {service.origin(), {}}, {clock.wait(), 20s});
        if (QString::fromUtf8(c.failure).isEmpty()) {
            EXPECT_EQ(await(client.searchByText("b", {})).size(), 1);
        } else {
            const MetadataException error = metadataFailure(client.searchByText("b", {}));
            EXPECT_EQ(error.message(), QString::fromUtf8(c.failure));
            EXPECT_EQ(flagsOf(error), "rateLimited");
        }
        // The whole list is compared, so an extra, missing or reordered wait fails the case.
        EXPECT_EQ(clock.waits(), c.waits);
        // Shows that every prepared answer was used, that is, that the client neither gave up
        // early nor skipped an attempt.
        EXPECT_TRUE(answers->isEmpty());
    }
    clock.onWait({});
}

// The limiter is shared, so a low count seen by one client slows the next request even if another
// client sends it.
TEST_F(DiscogsProviderTest, FewRemainingRequestsSlowTheNextRequestOfAnyClientOnce)
{
    // Only the first answer reports a low count, 4 left; the 59 in the later ones is high enough
    // to cause no delay.
    stub.enqueue("GET", searchPath,
                 StubResponse::json("{\"results\": []}").header("X-Discogs-Ratelimit-Remaining", "4"));
    stub.setDefault("GET", searchPath, StubResponse::json("{\"results\": []}").header("X-Discogs-Ratelimit-Remaining", "59"));
    const DiscogsProvider one = discogs();
    const DiscogsProvider other = discogs();
    // Both are queued before the first answer arrives.
    auto first = one.searchByText("a", {});
    auto second = other.searchByText("b", {});
    auto third = other.searchByText("c", {});
    await(std::move(first));
    await(std::move(second));
    await(std::move(third));
    // The first request goes out at once. The second waits the usual 1050 ms plus 5000 ms for the
    // low count, and the third is back to 1050 ms, so the slow-down applies once and also reaches
    // requests that were already queued.
    EXPECT_EQ(clock.waits(), (QList<Milliseconds>{6050ms, 1050ms}));
    EXPECT_EQ(stub.requests().size(), 3);
}

TEST_F(DiscogsProviderTest, ACallOutlivesItsClient)
{
    // The client is rebuilt whenever the token changes, possibly while a search still runs.
    stub.setDefault("GET", searchPath, StubResponse::file("discogs/search.json").after(50ms));
    // The temporary client is destroyed at the end of this statement, while the answer is still 50
    // ms away. The running call therefore has to own whatever it needs and must not reach back
    // into the client.
    auto running = std::make_unique<DiscogsProvider>(discogs())->searchByText("night ferry", {});
    EXPECT_EQ(await(std::move(running)).size(), 3);
}

TEST_F(DiscogsProviderTest, StatusesBecomeTheirErrorsAndBodiesTheirObjects)
{
    struct Case {
        const char *name;
        StubResponse response;
        const char *message; // empty: success
        std::string flags;
        Json result;
    };
    // An empty body and a list both become an empty object, so callers can look up fields without
    // checking the type first. A 401 and a 403 are reported alike as a token problem, and a 404 or
    // 502 sets no flag.
    const QList<Case> cases{
        {"an object", StubResponse::json("{\"b\": 2, \"a\": 1}"), "", "", Json::parse(R"({"b": 2, "a": 1})")},
        {"an empty 204", StubResponse::empty(204), "", "", Json::object()},
        {"an empty 200", StubResponse::empty(200), "", "", Json::object()},
        {"a list", StubResponse::json("[1, 2]"), "", "", Json::object()},
        {"created", StubResponse::json("{\"instance_id\": 9}", 201), "", "", Json::parse(R"({"instance_id": 9})")},
        {"refused token", StubResponse::json("{}", 401), "Discogs token invalid or expired", "unauthorized", {}},
        {"no access", StubResponse::json("{}", 403), "Discogs token invalid or expired", "unauthorized", {}},
        {"unknown", StubResponse::json("{}", 404), "Not found (Discogs)", "", {}},
        {"server error", StubResponse::json("{}", 502), "Discogs error 502", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.setDefault("GET", "/things", c.response);
        if (QString::fromUtf8(c.message).isEmpty()) {
            EXPECT_EQ(await(discogs().get("/things")), c.result);
        } else {
            const MetadataException error = metadataFailure(discogs().get("/things"));
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(flagsOf(error), c.flags);
        }
    }
    // A body that is no JSON raises a FormatException even with a good status, not the
    // MetadataException used for bad statuses, so a caller has to expect both.
    stub.setDefault("GET", "/things", StubResponse::json("<html>busy</html>"));
    EXPECT_THROW(await(discogs().get("/things")), FormatException);
}

// The body must go out with its keys in the order they were set, "b" before "a", and with the
// umlaut as plain UTF-8, not as an escape. The extra parameter belongs in the query and leaves the
// body alone.
TEST_F(DiscogsProviderTest, SendWritesTheBodyAsGivenWithItsContentType)
{
    stub.setDefault("POST", "/users/me/collection/folders/1/releases/5", StubResponse::json("{}", 201));
    Json body;
    body["b"] = 2;
    body["a"] = "ü";
    await(discogs().send("POST", "/users/me/collection/folders/1/releases/5", body, {{"x", "1"}}));
    ASSERT_EQ(stub.requests().size(), 1);
    const StubRequest &request = stub.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.body, QByteArray(R"({"b":2,"a":"ü"})"));
    EXPECT_EQ(pairs(request), QStringList{"x=1"});
}

TEST_F(DiscogsProviderTest, ReleaseIdsStayOneSegmentOfThePath)
{
    stub.setDefault("GET", "/releases/1234567", StubResponse::file("discogs/release.json"));
    const MetadataRelease release = await(discogs().fetchRelease("1234567"));
    EXPECT_EQ(release.title, "Night Ferry");
    EXPECT_EQ(release.discogsReleaseId, 1234567);

    stub.clearRequests();
    // The slashes, the question mark and the hash are encoded, so this id cannot reach another
    // path or add a query. The dots stay as they are, which does no harm while they are inside a
    // longer segment.
    EXPECT_EQ(metadataFailure(discogs().fetchRelease("12/../34?x=1#y")).message(), "Not found (Discogs)");
    ASSERT_EQ(stub.requests().size(), 1);
    EXPECT_EQ(stub.requests()[0].path, "/releases/12%2F..%2F34%3Fx%3D1%23y");
    EXPECT_TRUE(stub.requests()[0].rawQuery.isEmpty());

    stub.clearRequests();
    // Encoding cannot help with these: an empty id would leave no segment, and a lone "." or ".."
    // is a step within the path under URL rules. They are refused before any request, with the
    // message of an unknown release.
    for (const char *id : {"", ".", ".."})
        EXPECT_EQ(metadataFailure(discogs().fetchRelease(QString::fromLatin1(id))).message(), "Not found (Discogs)");
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(DiscogsProviderTest, MarketPricesTakeTheFirstGradedSuggestionAndTheStatistics)
{
    const auto suggestions = [](const char *body, int status = 200) { return StubResponse::json(body, status); };
    struct Case {
        const char *name;
        QString currency;
        StubResponse suggestions;
        StubResponse stats;
        // The currency in the statistics request can differ from the one the caller asked for and
        // from the one in the result, so it is checked on its own.
        QString statsCurrency; // asked for
        MarketPrice expected;
    };
    // The suggestion's currency is used for the statistics if Discogs prices in it, otherwise the
    // caller's, otherwise euros. So DKK alone asks in EUR, DKK with a USD suggestion asks in USD,
    // and GBP with a DKK suggestion asks in GBP. The result still names the suggestion's currency
    // first and the lowest price's one only when there is none. A suggestion of 0 is passed over
    // for the next grade.
    const QList<Case> cases{
        {"NM after a VG+ of 0, rounded to cents", "EUR", StubResponse::file("discogs/price_suggestions.json"),
         StubResponse::file("discogs/stats.json"), "EUR", {12.34, "NM", 10.0, 7, "EUR", {}, 1234567}},
        {"no access to suggestions still gives the statistics", "USD", suggestions("{\"message\": \"no\"}", 403),
         StubResponse::json(R"({"lowest_price": {"currency": "USD", "value": 3.5}, "num_for_sale": 2})"), "USD",
         {std::nullopt, std::nullopt, 3.5, 2, "USD", {}, 1234567}},
        {"a currency Discogs does not price in is asked for in euros", "DKK", suggestions("{}"),
         StubResponse::json(R"({"lowest_price": null, "num_for_sale": 0})"), "EUR",
         {std::nullopt, std::nullopt, std::nullopt, 0, "EUR", {}, 1234567}},
        {"unless the suggestion names a currency it prices in", "DKK",
         suggestions(R"j({"Very Good Plus (VG+)": {"currency": "USD", "value": 5.5}})j"),
         StubResponse::json(R"({"lowest_price": {"currency": "USD", "value": 4}, "num_for_sale": 1})"), "USD",
         {5.5, "VG+", 4.0, 1, "USD", {}, 1234567}},
        {"a suggestion in a currency outside the list keeps it for the record", "GBP",
         suggestions(R"j({"Very Good (VG)": {"currency": "DKK", "value": 40}})j"),
         StubResponse::json(R"({"lowest_price": {"currency": "GBP", "value": 6}})"), "GBP",
         {40.0, "VG", 6.0, std::nullopt, "DKK", {}, 1234567}},
        {"without a suggestion currency the lowest price's one is used", "EUR", suggestions("{}"),
         StubResponse::json(R"({"lowest_price": {"currency": "CHF", "value": 6}})"), "EUR",
         {std::nullopt, std::nullopt, 6.0, std::nullopt, "CHF", {}, 1234567}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.setDefault("GET", "/marketplace/price_suggestions/1234567", c.suggestions);
        stub.setDefault("GET", "/marketplace/stats/1234567", c.stats);
        stub.clearRequests();
        const std::optional<MarketPrice> price = await(discogs().fetchMarketPrice("1234567", c.currency));
        ASSERT_TRUE(price);
        EXPECT_TRUE(price->checkedAt.isValid());
        // The time of the check differs on every run, so it is tested for validity and then
        // cleared before the full comparison.
        MarketPrice comparable = *price;
        comparable.checkedAt = {};
        EXPECT_EQ(comparable, c.expected);
        // Two requests in a fixed order: suggestions have to come first because their currency can
        // decide what the statistics are asked for in.
        ASSERT_EQ(stub.requests().size(), 2);
        EXPECT_EQ(pairs(stub.requests()[1]), QStringList{"curr_abbr=" + c.statsCurrency});
    }
}

TEST_F(DiscogsProviderTest, MarketPriceFailuresThatMeanStopEndTheLookup)
{
    // Unlike the 403 above, which still leads on to the statistics, a limit answer that lasts
    // through the retries ends the lookup, and no further request is spent.
    stub.setDefault("GET", "/marketplace/price_suggestions/77", StubResponse::json("{}", 429));
    stub.setDefault("GET", "/marketplace/stats/77", StubResponse::file("discogs/stats.json"));
    EXPECT_EQ(flagsOf(metadataFailure(discogs().fetchMarketPrice("77", "EUR"))), "rateLimited");
    EXPECT_TRUE(stub.requestsTo("/marketplace/stats/77").isEmpty());

    stub.setDefault("GET", "/marketplace/price_suggestions/77", StubResponse::json("{}", 404));
    // With both lookups unknown there is nothing to report, so the result is an error and not an
    // empty price.
    stub.setDefault("GET", "/marketplace/stats/77", StubResponse::json("{}", 404));
    EXPECT_EQ(metadataFailure(discogs().fetchMarketPrice("77", "EUR")).message(), "Not found (Discogs)");

    stub.setDefault("GET", "/marketplace/price_suggestions/abc", StubResponse::json("{}"));
    stub.setDefault("GET", "/marketplace/stats/abc", StubResponse::json("{}"));
    // An id that is no number still gives a price record, just without a release id.
    EXPECT_EQ(await(discogs().fetchMarketPrice("abc", "EUR"))->releaseId, std::nullopt);
}

// The token goes out only if scheme, host and port all match the API origin; the path plays no
// part.
TEST_F(DiscogsProviderTest, ImageHeadersCarryTheTokenOnlyToTheApiOrigin)
{
    const DiscogsProvider client = discogs();
    const auto hasToken = [](const HttpHeaders &headers) {
        return std::any_of(headers.begin(), headers.end(), [](const auto &h) { return h.first == "Authorization"; });
    };
    QUrl apiImage = stub.origin();
    apiImage.setPath("/images/1.jpg");
    QUrl otherPort = apiImage;
    otherPort.setPort(stub.port() + 1);
    EXPECT_TRUE(hasToken(client.imageHeaders(apiImage)));
    // Each address differs from the API's in at least one part: a foreign host, "localhost" in
    // place of the numeric address, the next port, and https with its default port. Reaching the
    // same machine is not enough to receive the token.
    for (const QUrl &elsewhere : {QUrl("https://i.discogs.com/x.jpg"), QUrl(QStringLiteral("http://localhost:%1/x.jpg").arg(stub.port())),
                                  otherPort, QUrl("https://127.0.0.1/x.jpg")}) {
        SCOPED_TRACE(elsewhere.toString().toStdString());
        const HttpHeaders headers = client.imageHeaders(elsewhere);
        EXPECT_FALSE(hasToken(headers));
        EXPECT_EQ(headers.size(), 2) << "the user agent and the accepted type remain";
    }
}
