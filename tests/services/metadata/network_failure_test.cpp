/*
 * Checks how failed network calls are sorted into kinds, worded for the user and retried, first
 * with thrown exceptions and then with real local connections. networkFailure gives the kind,
 * describeNetworkError its text and retriesAfter whether another attempt is worthwhile; the
 * catalogue client combines them into a MetadataException. The remaining tests mostly call
 * exchange directly, to check time-outs, request bodies and sinks beneath the client.
 */
#include "services/metadata/network_failure.h"

#include "catalog_test_support.h"

#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTcpServer>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

using Code = QNetworkReply::NetworkError;

} // namespace

TEST(NetworkFailureTest, TheCodeDecidesBeforeTheWordsAndAnOwnTimeOutBeforeEither)
{
    struct Case {
        const char *name;
        std::function<void()> raise;
        NetworkFailure kind;
        const char *text;
    };
    const auto network = [](Code code, const char *text, NetworkError::Cause cause = NetworkError::Cause::transport) {
        // Captures by value, because the returned function runs after this call and its arguments
        // are gone.
        return [=] { throw NetworkError(code, QString::fromLatin1(text), cause); };
    };
    const auto plain = [](const char *text) { return [=] { throw std::runtime_error(text); }; };
    // Several texts contradict the expected kind on purpose. "refused by code" carries the word
    // "certificate", which would mean insecure if the words were read first. "connection reset
    // while the certificate was read" fits two word rules, and insecure is tested before aborted.
    // An answer beyond its cap has a kind of its own but shares the text "connection error" with
    // other.
    const QList<Case> cases{
        {"own time-out, whatever the text", network(Code::OperationCanceledError, "Connection refused", NetworkError::Cause::timeout),
         NetworkFailure::timeout, "timed out"},
        {"refused by code", network(Code::ConnectionRefusedError, "certificate"), NetworkFailure::refused,
         "service refuses connection"},
        {"closed by the host", network(Code::RemoteHostClosedError, "x"), NetworkFailure::aborted, "connection lost"},
        {"handshake", network(Code::SslHandshakeFailedError, "x"), NetworkFailure::insecure, "secure connection failed"},
        {"unknown host", network(Code::HostNotFoundError, "x"), NetworkFailure::offline, "no internet connection"},
        {"a code without a kind falls back to the words", network(Code::UnknownNetworkError, "Network is unreachable"),
         NetworkFailure::offline, "no internet connection"},
        {"refused in words", plain("SocketException: Connection refused (OS Error)"), NetworkFailure::refused,
         "service refuses connection"},
        {"handshake in words", plain("HandshakeException: TLS handshake failed"), NetworkFailure::insecure,
         "secure connection failed"},
        {"host lookup in words", plain("Failed host lookup: 'api.example'"), NetworkFailure::offline,
         "no internet connection"},
        {"reset in words", plain("Connection reset by peer"), NetworkFailure::aborted, "connection lost"},
        {"the earlier rule wins", plain("connection reset while the certificate was read"), NetworkFailure::insecure,
         "secure connection failed"},
        {"time-out in words", plain("Operation timed out"), NetworkFailure::timeout, "timed out"},
        {"anything else", plain("something odd"), NetworkFailure::other, "connection error"},
        {"an answer beyond its cap", network(Code::UnknownContentError, "larger than allowed", NetworkError::Cause::tooLarge),
         NetworkFailure::tooLarge, "connection error"},
    };
    // The expected texts are English, and this test has no fixture that would set the language.
    setCurrentL10n(lookupAppLocalizations(QStringLiteral("en")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.raise();
        } catch (const std::exception &error) {
            // Both functions get only a std::exception reference, so they have to find out
            // themselves whether a NetworkError with code and cause is behind it.
            EXPECT_EQ(networkFailure(error), c.kind);
            EXPECT_EQ(describeNetworkError(error), QString::fromLatin1(c.text));
        }
    }
    // The client test below sees this table as waits: aborted and timeout lead to a second
    // attempt, refused and insecure to none.
    EXPECT_TRUE(retriesAfter(NetworkFailure::aborted));
    EXPECT_TRUE(retriesAfter(NetworkFailure::timeout));
    EXPECT_TRUE(retriesAfter(NetworkFailure::other));
    EXPECT_FALSE(retriesAfter(NetworkFailure::insecure));
    EXPECT_FALSE(retriesAfter(NetworkFailure::offline));
    EXPECT_FALSE(retriesAfter(NetworkFailure::refused));
    EXPECT_FALSE(retriesAfter(NetworkFailure::tooLarge));
}

// Real connections that fail in each way, through a catalogue client: which failures are tried
// once more and what the user reads.
class TransportFailureTest : public CatalogTest {};

TEST_F(TransportFailureTest, EachWayAConnectionFailsIsReportedAndRetriedAsItsKindSays)
{
    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there, so
    // a connection attempt is refused instead of running into a time-out.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    QUrl closedPort = stub.origin();
    closedPort.setPort(closed.serverPort());
    closed.close();
    // Its certificate is not trusted by default, so the handshake fails before any HTTP reply is
    // sent.
    CatalogStub tls(CatalogStub::Transport::tls);
    const QByteArray search = "/ws/2/release";

    struct Case {
        const char *name;
        std::function<QUrl()> origin;
        StubResponse response;
        Milliseconds attemptTimeout;
        const char *message;
        QList<Milliseconds> waits;
    };
    // The retried cases wait 800 ms before the second attempt and then 300 ms for the limiter, so
    // the first wait counts towards the limiter's interval and 1100 ms lie between the attempts in
    // all. The slow answer needs 3 s against a time-out of 300 ms, while the other cases have 20 s
    // and fail for their own reason long before that.
    const QList<Case> cases{
        {"a closed port is refused and not retried", [&] { return closedPort; }, StubResponse::empty(200), 20s,
         "MusicBrainz unreachable (service refuses connection)", {}},
        {"a connection closed without an answer is retried once", [&] { return stub.origin(); },
         StubResponse::dropped(), 20s, "MusicBrainz unreachable (connection lost)", {800ms, 300ms}},
        {"an answer slower than the attempt's time-out is retried once", [&] { return stub.origin(); },
         StubResponse::json("{}").after(3s), 300ms, "MusicBrainz unreachable (timed out)", {800ms, 300ms}},
        {"a certificate nobody trusts is insecure and not retried", [&] { return tls.origin(); },
         StubResponse::json("{}"), 20s, "MusicBrainz unreachable (secure connection failed)", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both servers get the reply, but only the one named by the case's origin is asked.
        stub.setDefault("GET", search, c.response);
        tls.setDefault("GET", search, c.response);
        // With the previous case's limiter the first attempt could already have to wait, and the
        // expected waits would no longer match.
        musicBrainzLimiter = limiter(MusicBrainzProvider::interval);
        clock.clearWaits();
        const MetadataException error = metadataFailure(musicBrainz(c.origin(), c.attemptTimeout).searchByText("x", {}));
        EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        // Every kind of transport failure carries this flag, even a refused connection or a failed
        // handshake.
        EXPECT_EQ(flagsOf(error), "offline");
        EXPECT_EQ(clock.waits(), c.waits) << "800 ms before the second attempt, then the limiter's rest";
    }
}

// Qt reports statuses such as 500 as a network error too. The status has to be looked at first, or
// the user would read that the service is unreachable and the request would be repeated.
TEST_F(TransportFailureTest, AnAnswerWithAStatusIsAStatusEvenWhenQtCallsItAnError)
{
    stub.setDefault("GET", "/ws/2/release", StubResponse::json("{\"error\": \"Internal\"}", 500));
    const MetadataException error = metadataFailure(musicBrainz().searchByText("x", {}));
    // The body's own error text, "Internal", is not shown.
    EXPECT_EQ(error.message(), "MusicBrainz error 500");
    EXPECT_EQ(flagsOf(error), "");
    EXPECT_TRUE(clock.waits().isEmpty());
}

TEST_F(TransportFailureTest, TheTimeOutCoversTheWholeExchangeNotTheSilenceBetweenBytes)
{
    // Headers at once, then a body that keeps trickling: an inactivity timer would never fire.
    stub.setDefault("GET", "/slow", StubResponse::endless());
    HttpRequest request;
    request.url = catalogUrl(stub.origin(), "/slow", {});
    request.timeout = 400ms;
    // Uncapped: the trickle fills the default cap within the time-out on a fast machine.
    request.maxBodyBytes = -1;
    // Real time is measured here, since exchange is not given the test clock.
    const auto started = std::chrono::steady_clock::now();
    try {
        await(exchange(http, request));
        ADD_FAILURE() << "the endless answer ended";
    } catch (const NetworkError &error) {
        EXPECT_EQ(networkFailure(error), NetworkFailure::timeout);
    }
    // A wide margin above the 400 ms: it shows that the exchange was cut off, not how exactly.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(TransportFailureTest, ASilenceLimitNamesTheWaitInsteadOfTheWholeExchangesTimeOut)
{
    // Listens but never writes, so the client can connect and then hears nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QUrl origin = stub.origin();
    origin.setPort(silent.serverPort());
    HttpRequest request;
    request.url = catalogUrl(origin, "/quiet", {});
    request.silence = HttpTimeouts{300ms, 300ms};
    try {
        await(exchange(http, request));
        ADD_FAILURE() << "a server that never answers answered";
    } catch (const NetworkError &error) {
        // The cause is the same as for the time-out of a whole exchange, so networkFailure sorts
        // both alike; only the text tells them apart. The 300 ms are given in seconds, as 0.3 s.
        EXPECT_EQ(error.cause(), NetworkError::Cause::timeout);
        EXPECT_EQ(error.text(), "no response within 0.3 s");
    }
}

TEST_F(TransportFailureTest, ABodyIsOmittedOnlyWhenAskedAndASinkTakesTheAnswerAsItArrives)
{
    stub.setDefault("MKCOL", "/folder", StubResponse::empty(201));
    stub.setDefault("DELETE", "/folder", StubResponse::empty(204));
    stub.setDefault("GET", "/file", StubResponse::json("{\"a\": 1}"));
    HttpRequest request;
    request.url = catalogUrl(stub.origin(), "/folder", {});
    request.method = "MKCOL";
    request.withoutBody = true;
    EXPECT_EQ(await(exchange(http, request)).status, 201);
    request.method = "DELETE";
    // The request object is used again, so the switch has to be put back. Without it an empty body
    // is announced with length 0, which the DELETE below checks.
    request.withoutBody = false;
    EXPECT_EQ(await(exchange(http, request)).status, 204);
    const QList<StubRequest> sent = stub.requestsTo("/folder");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent[0].hasHeader("content-length"));
    EXPECT_EQ(sent[1].header("content-length"), "0");

    HttpRequest read;
    read.url = catalogUrl(stub.origin(), "/file", {});
    QByteArray arrived;
    // The bytes may come in several pieces, so they are appended. The status comes with each
    // piece, which lets a sink tell an error page from the file it wants.
    read.sink = [&arrived](int status, const QByteArray &bytes) {
        EXPECT_EQ(status, 200);
        arrived += bytes;
    };
    const HttpAnswer answer = await(exchange(http, read));
    EXPECT_EQ(arrived, "{\"a\": 1}");
    // What went to the sink is not kept in the answer a second time.
    EXPECT_TRUE(answer.body.isEmpty());

    // A sink that refuses what arrives ends the exchange with its own exception.
    read.sink = [](int, const QByteArray &) { throw std::invalid_argument("not a listing"); };
    EXPECT_THROW(await(exchange(http, read)), std::invalid_argument);
}

TEST_F(TransportFailureTest, TheTlsStubServesClientsThatTrustItsCertificate)
{
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    // The trusted certificate becomes part of the process-wide default configuration. The guard is
    // set up before that change and also runs when a check leaves the test early; otherwise the
    // case with the untrusted certificate would connect if it ran later in the same process.
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
    CatalogStub::trustTlsCertificate();
    CatalogStub tls(CatalogStub::Transport::tls);
    tls.setDefault("GET", "/ws/2/release", StubResponse::file("musicbrainz/search.json"));
    const auto hits = await(musicBrainz(tls.origin()).searchByText("Night Ferry", {}));
    EXPECT_EQ(hits.size(), 2);
}
