/*
 * Exercises the account's whole life against a stub server: building the sign-in address, reading
 * the code from the redirect, trading it for tokens, renewing or losing them, and then reading and
 * filling collections. The account keeps a short-lived access token in use and hands changes of
 * the refresh token to a callback, which the fixture records. Waiting and expiry run on the test
 * clock, so hours pass without delay. Answers must be queued before the call that uses them, and
 * the requests the stub noted are examined afterwards.
 */
#include "services/metadata/musicbrainz_account.h"

#include "services/metadata/catalog_test_support.h"

#include <QUrlQuery>

#include <gmock/gmock.h>

namespace quorvale::test {
namespace {

using ::testing::ElementsAre;

// Without a refresh token the field is left out altogether, which stands for a server that lets
// the current one live on. The texts go into the JSON unescaped, so they must hold no quotes or
// backslashes.
QByteArray tokenAnswer(const QString &access, std::optional<QString> refresh = std::nullopt, int expiresIn = 3600)
{
    QByteArray body = "{\"access_token\":\"" + access.toUtf8() + "\",\"expires_in\":" + QByteArray::number(expiresIn);
    if (refresh)
        body += ",\"refresh_token\":\"" + refresh->toUtf8() + "\"";
    return body + "}";
}

class MusicBrainzAccountTest : public CatalogTest {
protected:
    // Passing nullopt gives an account that starts signed out; the default starts with a refresh
    // token but no access token, so its first call has to fetch one. The spaces and the newline
    // around the client id and secret are deliberate: later tests expect both to be sent trimmed.
    // The callback captures the fixture, so the account must not outlive it.
    std::unique_ptr<MusicBrainzAccount> account(std::optional<QString> refreshToken = QStringLiteral("refresh-1"))
    {
        MusicBrainzAccount::Options options;
        options.origin = stub.origin();
        options.wait = clock.wait();
        options.clock = clock.clock();
        return std::make_unique<MusicBrainzAccount>(
            http, QStringLiteral("  client-id "), QStringLiteral(" client-secret\n"), musicBrainzLimiter,
            [this](std::optional<QString> token) -> QCoro::Task<void> {
                stored.append(token);
                co_return;
            },
            refreshToken, userAgent, options);
    }

    QList<QString> authorizations(const QByteArray &path) const
    {
        QList<QString> values;
        for (const StubRequest &request : stub.requestsTo(path))
            values.append(QString::fromUtf8(request.header("Authorization")));
        return values;
    }

    // Values handed to the save callback, in order. A nullopt entry means the token was dropped,
    // while an empty list means the callback never ran.
    QList<std::optional<QString>> stored;
};

TEST_F(MusicBrainzAccountTest, TheChallengeIsTheUnpaddedBase64UrlDigestOfTheVerifier)
{
    // The example of RFC 7636, appendix B.
    EXPECT_EQ(MusicBrainzAccount::challengeOf(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST_F(MusicBrainzAccountTest, TheSignInAddressCarriesItsParametersInOrderAndFreshTexts)
{
    const auto signIn = account(std::nullopt);
    // Asked for twice on the same account, so that the random texts of the two can be compared
    // below.
    const MusicBrainzAuthorization first = signIn->authorization();
    const MusicBrainzAuthorization second = signIn->authorization();

    EXPECT_EQ(first.uri.path(), QStringLiteral("/oauth2/authorize"));
    QStringList keys;
    for (const auto &[key, value] : QUrlQuery(first.uri).queryItems(QUrl::FullyDecoded))
        keys.append(key);
    EXPECT_EQ(keys, (QStringList{"response_type", "client_id", "redirect_uri", "scope", "state", "access_type",
                                 "code_challenge", "code_challenge_method"}));
    const QUrlQuery query(first.uri);
    EXPECT_EQ(query.queryItemValue("response_type"), "code");
    EXPECT_EQ(query.queryItemValue("client_id"), "client-id");
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), MusicBrainzAccount::redirectUri);
    // Qt leaves a plus sign alone when decoding, so this matches only if the space travels as %20.
    EXPECT_EQ(query.queryItemValue("scope", QUrl::FullyDecoded), "profile collection");
    EXPECT_EQ(query.queryItemValue("state"), first.state);
    EXPECT_EQ(query.queryItemValue("access_type"), "offline");
    // Only the digest is in the address. The verifier stays with the caller, who needs it again
    // for exchangeCode().
    EXPECT_EQ(query.queryItemValue("code_challenge"), MusicBrainzAccount::challengeOf(first.verifier));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");

    EXPECT_EQ(first.state.size(), 12);
    EXPECT_GE(first.verifier.size(), 43);
    EXPECT_LE(first.verifier.size(), 128);
    // Adding 0 turns the code unit into an integer, so a failure prints its number.
    for (const QChar c : first.state + first.verifier)
        EXPECT_TRUE(MusicBrainzAccount::alphabet.contains(c)) << c.unicode() + 0;
    EXPECT_NE(first.state, second.state);
    EXPECT_NE(first.verifier, second.verifier);
    EXPECT_TRUE(stub.requests().isEmpty());
}

TEST_F(MusicBrainzAccountTest, TheCodeIsTakenOnlyFromARedirectWithTheExpectedState)
{
    // A set code means the redirect must be accepted; otherwise message and flags describe the
    // exception that codeFrom() has to throw.
    struct Case {
        const char *query;
        std::optional<QString> code;
        QString message;
        std::string flags;
    };
    const AppLocalizations &l10n = currentL10n();
    // The cases fix the order of the checks. The state comes first: with "other", even
    // access_denied is reported as an invalid response. An error comes next and wins over a code
    // in the same query. A code that is empty counts as missing.
    const QList<Case> cases{
        {"state=abc&code=c-1", QStringLiteral("c-1"), {}, ""},
        {"state=other&error=access_denied", std::nullopt, l10n.musicbrainzLoginInvalidResponse(), ""},
        {"code=c-1", std::nullopt, l10n.musicbrainzLoginInvalidResponse(), ""},
        {"state=abc&error=access_denied&code=c-1", std::nullopt, l10n.musicbrainzLoginDenied(), "unauthorized"},
        {"state=abc&error=server_error", std::nullopt, l10n.musicbrainzLoginFailedWith("server_error"), "unauthorized"},
        {"state=abc&code=", std::nullopt, l10n.musicbrainzLoginNoCode(), ""},
        {"state=abc", std::nullopt, l10n.musicbrainzLoginNoCode(), ""},
    };
    for (const Case &c : cases) {
        const QUrl redirect(MusicBrainzAccount::redirectUri + QStringLiteral("?") + QString::fromLatin1(c.query));
        // Even the queries that codeFrom() rejects belong to the redirect address, so isRedirect()
        // must accept them and leave the judgement to codeFrom().
        EXPECT_TRUE(MusicBrainzAccount::isRedirect(redirect));
        try {
            const QString code = MusicBrainzAccount::codeFrom(redirect, QStringLiteral("abc"));
            // Also catches a case that should have thrown: its expected code is nullopt, which no
            // returned text equals.
            EXPECT_EQ(std::optional(code), c.code) << c.query;
        } catch (const MetadataException &e) {
            EXPECT_FALSE(c.code) << c.query;
            EXPECT_EQ(e.message(), c.message) << c.query;
            EXPECT_EQ(flagsOf(e), c.flags) << c.query;
        }
    }
    EXPECT_FALSE(MusicBrainzAccount::isRedirect(QUrl(QStringLiteral("https://musicbrainz.example/oauth2/authorize"))));
}

TEST_F(MusicBrainzAccountTest, TheCodeExchangeSendsItsFieldsInOrderAndHandsOnTheRefreshToken)
{
    const auto signIn = account(std::nullopt);
    stub.enqueue("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-1", QStringLiteral("refresh-9"))));
    stub.enqueue("GET", "/oauth2/userinfo", StubResponse::json(R"({"sub":"collector"})"));

    await(signIn->exchangeCode(QStringLiteral("the-code"), QStringLiteral("the-verifier")));
    // Uses the access token from the exchange directly; the single token request counted below
    // shows that no refresh took place in between.
    EXPECT_EQ(await(signIn->username()), QStringLiteral("collector"));

    ASSERT_EQ(stub.requestsTo("/oauth2/token").size(), 1);
    const StubRequest token = stub.requestsTo("/oauth2/token").constFirst();
    EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
    QStringList fields;
    for (const auto &[key, value] : QUrlQuery(QString::fromUtf8(token.body)).queryItems())
        fields.append(key);
    EXPECT_EQ(fields, (QStringList{"grant_type", "code", "redirect_uri", "code_verifier", "client_id", "client_secret"}));
    // The account was built with " client-secret\n", so a match shows that the surrounding
    // whitespace is gone before the form is encoded.
    EXPECT_EQ(QUrlQuery(QString::fromUtf8(token.body)).queryItemValue("client_secret"), "client-secret");
    EXPECT_THAT(stored, ElementsAre(std::optional<QString>("refresh-9")));
    EXPECT_TRUE(signIn->isLoggedIn());
    EXPECT_THAT(authorizations("/oauth2/userinfo"), ElementsAre("Bearer access-1"));
}

TEST_F(MusicBrainzAccountTest, AnAccessTokenIsReusedUntilAMinuteBeforeItExpires)
{
    const auto signedIn = account();
    // Neither answer names a refresh token, so the one in use stays valid and the save callback
    // has nothing to store.
    stub.enqueue("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-1")));
    stub.enqueue("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-2")));
    stub.setDefault("GET", "/oauth2/userinfo", StubResponse::json(R"({"sub":"collector"})"));

    // Each request also waits its turn at the limiter (1.1 s of the test clock).
    await(signedIn->username());
    // The token lasts 3600 s and is used for 3540 s. After 3530 s and a few seconds of limiter
    // waits it is still reused; ten seconds more take it past 3540 s, and the third call fetches
    // access-2.
    clock.advance(std::chrono::seconds(3530));
    await(signedIn->username());
    clock.advance(std::chrono::seconds(10));
    await(signedIn->username());

    EXPECT_EQ(stub.requestsTo("/oauth2/token").size(), 2);
    EXPECT_THAT(authorizations("/oauth2/userinfo"), ElementsAre("Bearer access-1", "Bearer access-1", "Bearer access-2"));
    EXPECT_TRUE(stored.isEmpty()) << "the refresh token did not change";
}

TEST_F(MusicBrainzAccountTest, ARefusedTokenIsRenewedOnceAndThenTheRefusalStands)
{
    const auto signedIn = account();
    // A default answer serves any number of token requests, so the counts below show how often the
    // account chose to ask.
    stub.setDefault("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-n")));
    stub.enqueue("GET", "/oauth2/userinfo", StubResponse::empty(401));
    stub.enqueue("GET", "/oauth2/userinfo", StubResponse::json(R"({"sub":"collector"})"));
    EXPECT_EQ(await(signedIn->username()), QStringLiteral("collector"));
    // One request for the first access token and one for the renewal after the 401; the repeated
    // call then succeeds.
    EXPECT_EQ(stub.requestsTo("/oauth2/token").size(), 2);

    stub.clearRequests();
    stub.enqueue("GET", "/oauth2/userinfo", StubResponse::empty(401));
    stub.enqueue("GET", "/oauth2/userinfo", StubResponse::empty(401));
    const MetadataException refused = metadataFailure(signedIn->username());
    EXPECT_EQ(refused.message(), currentL10n().musicbrainzAccessDenied());
    EXPECT_EQ(flagsOf(refused), "unauthorized");
    // The first refusal leads to one renewal and one more try. The second is final, so a server
    // that keeps refusing cannot cause an endless loop.
    EXPECT_EQ(stub.requestsTo("/oauth2/userinfo").size(), 2);
}

TEST_F(MusicBrainzAccountTest, ARefusedRefreshSignsOut)
{
    const auto signedIn = account();
    stub.enqueue("POST", "/oauth2/token", StubResponse::json(R"({"error":"invalid_grant"})", 400));

    const MetadataException expired = metadataFailure(signedIn->username());
    EXPECT_EQ(expired.message(), currentL10n().musicbrainzLoginExpired());
    EXPECT_EQ(flagsOf(expired), "unauthorized");
    EXPECT_FALSE(signedIn->isLoggedIn());
    // The stored token is cleared as well as the one in memory, otherwise the next start would try
    // the refused token again.
    EXPECT_THAT(stored, ElementsAre(std::nullopt));
    EXPECT_TRUE(stub.requestsTo("/oauth2/userinfo").isEmpty());

    const MetadataException signedOut = metadataFailure(signedIn->username());
    EXPECT_EQ(signedOut.message(), currentL10n().musicbrainzNotLoggedIn());
    // The count stays at 1 because the second call fails before any network access, with the
    // message for a signed-out account instead of the expired one.
    EXPECT_EQ(stub.requestsTo("/oauth2/token").size(), 1);
}

TEST_F(MusicBrainzAccountTest, ReleasesAreAddedAHundredARequestEachIdItsOwnSegment)
{
    const auto signedIn = account();
    stub.setDefault("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-1")));
    QStringList ids;
    for (int i = 0; i < 250; ++i)
        ids.append(QStringLiteral("id-%1").arg(i));
    // A hostile id: unescaped, its slashes and dots could lead the request to the token endpoint,
    // and its question mark would end the path.
    ids[3] = QStringLiteral("../../oauth2/token?x=1");
    // Accepts a PUT on any path, so a wrongly built address shows up in the checks below and not
    // as a failed call. Returning nullopt leaves the token request to its default answer.
    stub.setHandler([](const StubRequest &request) -> std::optional<StubResponse> {
        if (request.method == "PUT")
            return StubResponse::empty(200);
        return std::nullopt;
    });

    await(signedIn->addToCollection(QStringLiteral("coll/1"), ids, QStringLiteral("Quorvale-1.1.2")));
    // An empty list must send nothing; a request for it would add a fourth entry to chunkSizes.
    await(signedIn->addToCollection(QStringLiteral("coll"), {}, QStringLiteral("Quorvale-1.1.2")));

    QList<int> chunkSizes;
    for (const StubRequest &request : stub.requests()) {
        if (request.method != "PUT")
            continue;
        EXPECT_TRUE(request.path.startsWith("/ws/2/collection/coll%2F1/releases/")) << request.path.constData();
        EXPECT_EQ(request.queryValue("client"), "Quorvale-1.1.2");
        // Counts the ids after the last slash, split at semicolons. A raw slash inside ids[3]
        // would move that cut into the id and make the first count fall short of 100.
        chunkSizes.append(int(request.path.mid(request.path.lastIndexOf('/') + 1).split(';').size()));
    }
    EXPECT_THAT(chunkSizes, ElementsAre(100, 100, 50));
    EXPECT_TRUE(stub.requests().constFirst().path == "/oauth2/token");
    EXPECT_EQ(stub.requestsTo("/oauth2/token").size(), 1) << "no id reached another endpoint";
}

TEST_F(MusicBrainzAccountTest, CollectionReleasesArePagedUntilTheCountOrAnEmptyPage)
{
    const auto signedIn = account();
    stub.setDefault("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-1")));
    // Builds one page with count ids numbered from first. The total is given separately, so a page
    // can claim more releases than the server ever delivers.
    const auto page = [](int first, int count, int total) {
        QByteArray releases;
        for (int i = 0; i < count; ++i)
            releases += (i ? "," : "") + QByteArray("{\"id\":\"r-") + QByteArray::number(first + i) + "\"}";
        return StubResponse::json("{\"release-count\":" + QByteArray::number(total) + ",\"releases\":[" + releases + "]}");
    };
    stub.enqueue("GET", "/ws/2/release", page(0, 100, 230));
    stub.enqueue("GET", "/ws/2/release", page(100, 100, 230));
    stub.enqueue("GET", "/ws/2/release", page(200, 30, 230));
    // The offset grows by the releases received: 0, 100, 200. The last 30 bring the sum to 230,
    // the announced count, so no fourth page is requested.
    EXPECT_EQ(await(signedIn->collectionReleaseIds(QStringLiteral("c1"))).size(), 230);
    QStringList offsets;
    for (const StubRequest &request : stub.requestsTo("/ws/2/release")) {
        offsets.append(request.queryValue("offset"));
        EXPECT_EQ(request.queryValue("collection"), "c1");
        EXPECT_EQ(request.queryValue("fmt"), "json");
    }
    EXPECT_EQ(offsets, (QStringList{"0", "100", "200"}));

    stub.clearRequests();
    stub.enqueue("GET", "/ws/2/release", page(0, 100, 500));
    // The server promises 500 but has no more to give after 100. Without the stop at an empty page
    // the same offset would be asked for forever.
    stub.enqueue("GET", "/ws/2/release", page(0, 0, 500));
    EXPECT_EQ(await(signedIn->collectionReleaseIds(QStringLiteral("c1"))).size(), 100);
    EXPECT_EQ(stub.requestsTo("/ws/2/release").size(), 2);
}

TEST_F(MusicBrainzAccountTest, OnlyReleaseCollectionsAreListed)
{
    const auto signedIn = account();
    stub.setDefault("POST", "/oauth2/token", StubResponse::json(tokenAnswer("access-1")));
    // Entry b is of another type and the bare 7 is no object, so both are skipped. Entry c lacks
    // name and count but is kept, with an empty name and 0.
    stub.enqueue("GET", "/ws/2/collection", StubResponse::json(R"({"collections":[
        {"id":"a","name":"Vinyl","entity-type":"release","release-count":12},
        {"id":"b","name":"Artists","entity-type":"artist","artist-count":3},
        {"id":"c","entity-type":"release"}, 7]})"));

    EXPECT_EQ(await(signedIn->releaseCollections(QStringLiteral("my name"))),
              (QList<MusicBrainzCollection>{{"a", "Vinyl", 12}, {"c", "", 0}}));
    const StubRequest request = stub.requestsTo("/ws/2/collection").constFirst();
    EXPECT_EQ(request.queryValue("editor"), "my name");
    EXPECT_EQ(request.queryValue("inc"), "user-collections");
}

} // namespace
} // namespace quorvale::test
