/*
 * Checks that image downloads open web addresses only, give nothing back when an answer has no
 * usable body, and keep the API token on its own origin. Downloads run through a network manager
 * that notes each address before passing it on to a local stub server, which plays both the API
 * origin and a foreign image host. Failures all look alike to the caller, an empty optional, so
 * the tests also look at what was opened, requested or waited for.
 */
#include "services/metadata/image_fetch.h"

#include "catalog_test_support.h"
#include "support/test_folder.h"

#include <QFile>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// Notes every address the network layer is asked to open, whatever its scheme.
class RecordingManager : public QNetworkAccessManager {
public:
    QList<QUrl> opened;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        // Noted before the base class acts, so an address counts as opened even if its request
        // then fails.
        opened.append(request.url());
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class ImageFetchTest : public CatalogTest {
protected:
    QUrl at(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
    {
        QUrl url = stub.origin();
        url.setHost(host);
        url.setPath(path);
        return url;
    }

    std::optional<QByteArray> fetch(QUrl url, ImageHeadersFor headers = {}, std::shared_ptr<RateLimiter> limiter = {})
    {
        return await(fetchImage(recording, {std::move(url), std::move(headers), std::move(limiter), 30s}));
    }

    std::shared_ptr<RecordingManager> recording = std::make_shared<RecordingManager>();
};

} // namespace

TEST_F(ImageFetchTest, OnlyWebAddressesAreOpened)
{
    TestFolder folder;
    // The file exists and has content, so an empty result below comes from the refusal and not
    // from a missing file.
    QFile secret(folder.file("cover.jpg"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("not for the decoder");
    secret.close();
    for (const QUrl &url : {QUrl::fromLocalFile(folder.file("cover.jpg")), QUrl("qrc:/Quorvale/cover.png"),
                            QUrl("data:image/png;base64,iVBORw0KGgo="), QUrl("ftp://127.0.0.1/cover.jpg"),
                            QUrl("images/cover.jpg"), QUrl()}) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_EQ(fetch(url), std::nullopt);
    }
    // An empty result could also follow a failed attempt; the empty list shows that none was made.
    EXPECT_TRUE(recording->opened.isEmpty());
}

TEST_F(ImageFetchTest, GivesTheBodyOfASuccessfulAnswerAndNothingOtherwise)
{
    stub.setDefault("GET", "/ok.jpg", StubResponse::json("JPEGBYTES"));
    stub.setDefault("GET", "/empty.jpg", StubResponse::empty(200));
    stub.setDefault("GET", "/gone.jpg", StubResponse::json("{}", 404));
    stub.setDefault("GET", "/endless.jpg", StubResponse::endless());
    stub.setDefault("GET", "/file.jpg", StubResponse::empty(302).header("Location", "file:///etc/hostname"));
    // The relative Location leads back to the same path, so the chain ends only at the limit: the
    // first request plus maxImageRedirects more.
    stub.setDefault("GET", "/loop.jpg", StubResponse::empty(307).header("Location", "/loop.jpg"));
    EXPECT_EQ(fetch(at("/ok.jpg")), QByteArray("JPEGBYTES"));
    EXPECT_EQ(fetch(at("/empty.jpg")), std::nullopt);
    EXPECT_EQ(fetch(at("/gone.jpg")), std::nullopt);
    EXPECT_EQ(fetch(at("/endless.jpg")), std::nullopt) << "abandoned at the size cap";
    EXPECT_EQ(fetch(at("/file.jpg")), std::nullopt);
    EXPECT_EQ(fetch(at("/loop.jpg")), std::nullopt);
    EXPECT_EQ(stub.requestsTo("/loop.jpg").size(), 1 + maxImageRedirects);
    for (const QUrl &opened : recording->opened)
        EXPECT_EQ(opened.scheme(), "http") << "the redirect to a file was not followed";
}

TEST_F(ImageFetchTest, TheDiscogsTokenNeverReachesAnImageHost)
{
    auto client = std::make_shared<DiscogsProvider>(discogs());
    // An image on the API origin that moves to another host, and one on another host.
    stub.setDefault("GET", "/images/1.jpg",
                    StubResponse::empty(302).header("Location", at("/cdn/1.jpg", "localhost").toEncoded()));
    stub.setDefault("GET", "/cdn/1.jpg", StubResponse::json("IMAGE"));
    EXPECT_EQ(fetch(at("/images/1.jpg"), imageHeadersOf(client)), QByteArray("IMAGE"));
    EXPECT_EQ(fetch(at("/cdn/1.jpg", "localhost"), imageHeadersOf(client)), QByteArray("IMAGE"));

    const QList<StubRequest> requests = stub.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].header("Authorization"), "Discogs token=" + token.toUtf8()) << "the API origin itself";
    for (const StubRequest &request : {requests[1], requests[2]}) {
        EXPECT_FALSE(request.hasHeader("Authorization"));
        // The user agent still reaches the foreign host, so only the token is held back there,
        // after a redirect as well as on a direct call.
        EXPECT_EQ(request.header("User-Agent"), userAgent.toUtf8());
    }
}

TEST_F(ImageFetchTest, ADownloadGivenALimiterWaitsItsTurn)
{
    stub.setDefault("GET", "/ok.jpg", StubResponse::json("JPEGBYTES"));
    const auto shared = limiter(DiscogsProvider::interval);
    EXPECT_TRUE(fetch(at("/ok.jpg"), {}, shared));
    EXPECT_TRUE(fetch(at("/ok.jpg"), {}, shared));
    EXPECT_FALSE(fetch(QUrl("file:///etc/hostname"), {}, shared));
    // Two downloads through one shared limiter give a single wait: the first starts at once, the
    // second is held for 1050 ms.
    EXPECT_EQ(clock.waits(), (QList<Milliseconds>{1050ms})) << "a refused address takes no turn";
}
