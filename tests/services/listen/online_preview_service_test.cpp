/*
 * Checks how OnlinePreviewService turns a record's barcode, artist and title into an album with
 * preview addresses, with a local stub as the network and a test clock for the waits. A find first
 * looks up the barcode forms in turn; if none is known, it runs a text search, picks the
 * best-scoring album and looks up its songs. Comparing the requests the stub received with the
 * result shows what was asked, what was skipped and what came from the cache. Albums and misses
 * are cached in the service object, failures are not.
 */
#include "services/listen/online_preview_service.h"

#include "../metadata/catalog_test_support.h"

#include "support/qt_print.h"

#include <QTcpServer>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

const QByteArray lookupPath = "/lookup";
const QByteArray searchPath = "/search";

// Answers in the service's public shape, written out by hand.
const QByteArray nothingFound = R"j({"resultCount": 0, "results": []})j";

// Each oddity tests one rule: the songs stand out of order, song 2 has no disc or duration, song 1
// has no preview, song 3 has a fractional duration, and the music video and the bare string must
// be dropped. The artwork address holds the size text twice, so replacing both would show up.
const QByteArray albumWithSongs = R"j({"resultCount": 5, "results": [
  {"wrapperType": "collection", "collectionType": "Album", "collectionId": 1440857781,
   "artistName": "Night Ferry", "collectionName": "Harbour Lights (Deluxe Edition)",
   "collectionViewUrl": "https://music.example/album/harbour-lights/1440857781",
   "artworkUrl100": "https://art.example/a/100x100bb/100x100bb.jpg"},
  {"wrapperType": "track", "kind": "song", "trackId": 3, "trackName": "Bonus Tide", "discNumber": 2,
   "trackNumber": 1, "trackTimeMillis": 200000.9, "previewUrl": "https://audio.example/3.m4a"},
  {"wrapperType": "track", "kind": "music-video", "trackId": 9, "trackName": "Harbour Lights (Video)"},
  {"wrapperType": "track", "kind": "song", "trackId": 2, "trackName": "Low Water", "trackNumber": 2,
   "previewUrl": "https://audio.example/2.m4a"},
  "not an object",
  {"wrapperType": "track", "kind": "song", "trackId": 1, "trackName": "Harbour Lights", "discNumber": 1,
   "trackNumber": 1, "trackTimeMillis": 187000}
]})j";

const QByteArray albumWithoutPreviews = R"j({"results": [
  {"wrapperType": "collection", "collectionId": 77, "artistName": "Night Ferry", "collectionName": "Harbour Lights"},
  {"wrapperType": "track", "kind": "song", "trackId": 1, "trackName": "Harbour Lights", "trackNumber": 1}
]})j";

// The first entry matches by name but is a track, not a collection, and album 10 has another
// artist. Albums 11 and 12 tie, so choosing 11 shows that a later equal score does not replace an
// earlier one.
const QByteArray searchResults = R"j({"resultCount": 4, "results": [
  {"wrapperType": "track", "kind": "song", "collectionId": 5, "artistName": "Night Ferry",
   "collectionName": "Harbour Lights"},
  {"wrapperType": "collection", "collectionId": 10, "artistName": "Other Band", "collectionName": "Harbour Lights"},
  {"wrapperType": "collection", "collectionId": 11, "artistName": "Night Ferry", "collectionName": "Harbour Lights"},
  {"wrapperType": "collection", "collectionId": 12, "artistName": "Night Ferry", "collectionName": "Harbour Lights"}
]})j";

class OnlinePreviewServiceTest : public CatalogTest {
protected:
    // Returns a new service with an empty cache on each call, so a test of caching must keep one
    // object and call find on it twice. An empty origin means the stub.
    OnlinePreviewService service(QUrl origin = {}, Milliseconds timeout = 12s)
    {
        return OnlinePreviewService(http, userAgent, QStringLiteral("DE"),
                                    {origin.isEmpty() ? stub.origin() : origin, clock.clock(), clock.wait(), timeout});
    }

    // "path?key=value&..." of every request, decoded, in order.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const StubRequest &request : stub.requests())
            lines.append(QString::fromLatin1(request.path) + u'?' + pairs(request).join(u'&'));
        return lines;
    }
};

// The edition note in brackets is there to be dropped: the expected search term is "Night Ferry
// harbour lights". With no barcode, a find starts at the search.
const ListenQuery harbourLights{QStringLiteral("Night Ferry"), QStringLiteral("Harbour Lights (Remastered)"),
                                std::nullopt};

ListenQuery withBarcode(const char *barcode)
{
    ListenQuery query = harbourLights;
    query.barcode = QString::fromLatin1(barcode);
    return query;
}

} // namespace

TEST_F(OnlinePreviewServiceTest, BarcodeFormsAreLookedUpInOrderBeforeTheSearch)
{
    struct Case {
        const char *name;
        std::optional<QString> barcode;
        QStringList codes;
    };
    // The last two codes both have eight digits. 96385074 stays as it is, while 04252614 is a
    // UPC-E: between the leading 0 and the check digit 4 stands 425261, whose last digit 1 moves
    // behind 42 and is followed by four zeros and 526, giving 042100005264. The 13-digit form puts
    // another 0 in front.
    const QList<Case> cases{
        {"none", std::nullopt, {}},
        {"one that does not normalise", QStringLiteral("n/a"), {}},
        {"a 12-digit UPC-A: its 13-digit form, then itself", QStringLiteral("724384960650"),
         {"0724384960650", "724384960650"}},
        {"an EAN-13 without a leading 0, once", QStringLiteral("4006381333142"), {"4006381333142"}},
        {"a GTIN-8, once and unchanged", QStringLiteral("96385074"), {"96385074"}},
        {"a UPC-E expanded to both forms", QStringLiteral("04252614"), {"0042100005264", "042100005264"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnlinePreviewService::_barcodes(c.barcode), c.codes);
    }

    // Neither barcode form knows the album: both are asked, then the search and the album's lookup.
    stub.setHandler([](const StubRequest &request) -> std::optional<StubResponse> {
        // Answers just the lookup of album 11; returning nullopt leaves the barcode lookups and
        // the search to the defaults set below.
        if (request.path == lookupPath && request.queryValue("id") == "11")
            return StubResponse::json(albumWithSongs);
        return std::nullopt;
    });
    stub.setDefault("GET", lookupPath, StubResponse::json(nothingFound));
    stub.setDefault("GET", searchPath, StubResponse::json(searchResults));
    const std::optional<ListenAlbum> album = await(service().find(withBarcode("724384960650")));
    ASSERT_TRUE(album);
    EXPECT_FALSE(album->exact);
    EXPECT_EQ(requestLines(), (QStringList{
                                  "/lookup?upc=0724384960650&entity=song&country=DE",
                                  "/lookup?upc=724384960650&entity=song&country=DE",
                                  "/search?term=Night Ferry harbour lights&media=music&entity=album&country=DE&limit=15",
                                  "/lookup?id=11&entity=song&country=DE",
                              }))
        << "the search drops the edition note; the first of the best scores wins";
    // Request 2 is the search. The decoded lines above cannot tell a plus from %20, so the
    // encoding is checked on the raw query.
    EXPECT_EQ(stub.requests()[2].rawQuery,
              "term=Night+Ferry+harbour+lights&media=music&entity=album&country=DE&limit=15");
    for (const StubRequest &request : stub.requests()) {
        EXPECT_EQ(request.header("User-Agent"), userAgent.toUtf8());
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
    // Four requests leave three gaps; the first goes out without a wait.
    EXPECT_EQ(clock.waits(), (QList<Milliseconds>{300ms, 300ms, 300ms})) << "the limiter spaces every request";
}

TEST_F(OnlinePreviewServiceTest, TheFirstBarcodeFormThatFindsTheAlbumEndsTheSearch)
{
    // One answer is enough: the single request checked below shows that the 12-digit form is not
    // tried after a hit.
    stub.enqueue("GET", lookupPath, StubResponse::json(albumWithSongs));
    const std::optional<ListenAlbum> album = await(service().find(withBarcode("0724384960650")));
    ASSERT_TRUE(album);
    EXPECT_TRUE(album->exact);
    EXPECT_EQ(requestLines(), QStringList{"/lookup?upc=0724384960650&entity=song&country=DE"});

    EXPECT_EQ(album->source, ListenSource::appleMusic);
    EXPECT_EQ(album->id, "1440857781");
    EXPECT_EQ(album->title, "Harbour Lights (Deluxe Edition)");
    EXPECT_EQ(album->artist, "Night Ferry");
    EXPECT_EQ(album->collectionViewUrl, "https://music.example/album/harbour-lights/1440857781");
    EXPECT_EQ(album->artworkUrl, "https://art.example/a/600x600bb/100x100bb.jpg") << "only the first occurrence";
    // The sort keys are (1,1), (1,2) and (2,1): song 2 has no disc and counts as disc 1, which
    // puts it before song 3 although song 3 has the lower track number.
    QStringList order;
    for (const ListenTrack &track : album->tracks)
        order.append(track.id + u' ' + track.title);
    EXPECT_EQ(order, (QStringList{"1 Harbour Lights", "2 Low Water", "3 Bonus Tide"}))
        << "songs only, by disc (1 when absent) and number";
    EXPECT_EQ(album->tracks[0].durationMs, 187000);
    EXPECT_EQ(album->tracks[2].durationMs, 200000) << "cut to a whole number";
    // The sort's fallback to disc 1 is not written back to the track.
    EXPECT_EQ(album->tracks[1].disc, std::nullopt);
    // A song without a preview stays in the album when other songs have an address.
    EXPECT_EQ(album->tracks[0].previewUrl, std::nullopt);
    EXPECT_EQ(album->tracks[1].previewUrl, "https://audio.example/2.m4a");
    EXPECT_TRUE(album->tracks[0].playable);
}

TEST_F(OnlinePreviewServiceTest, MissesAreCachedPerQueryAndAnAlbumWithoutPreviewsIsAMiss)
{
    struct Case {
        const char *name;
        ListenQuery query;
        QByteArray lookup;
        QByteArray search;
        // Requests made by the first find; the second find of the same query must add none.
        int requests;
    };
    // An album found by its barcode ends the find even though it cannot be previewed. The queries
    // without a barcode go straight to the search, so they cost one request, or two when a scored
    // album is then looked up.
    const QList<Case> cases{
        {"a barcode album without previews skips the search", withBarcode("4006381333142"), albumWithoutPreviews,
         nothingFound, 1},
        {"a search with tracks only", harbourLights, nothingFound,
         R"j({"results": [{"wrapperType": "track", "kind": "song", "collectionId": 1}]})j", 1},
        {"a search whose albums score nothing", harbourLights, nothingFound,
         R"j({"results": [{"wrapperType": "collection", "collectionId": 1, "collectionName": "Something Else"}]})j", 1},
        {"answers without results or of other shapes", harbourLights, nothingFound, R"j({"results": {"a": 1}})j", 1},
        {"a JSON answer that is no object", harbourLights, nothingFound, "[1, 2]", 1},
        {"a found album without previews", harbourLights, albumWithoutPreviews, searchResults, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.clearRequests();
        stub.setDefault("GET", lookupPath, StubResponse::json(c.lookup));
        stub.setDefault("GET", searchPath, StubResponse::json(c.search));
        OnlinePreviewService previews = service();
        EXPECT_EQ(await(previews.find(c.query)), std::nullopt);
        EXPECT_EQ(stub.requests().size(), c.requests);
        EXPECT_EQ(await(previews.find(c.query)), std::nullopt);
        EXPECT_EQ(stub.requests().size(), c.requests) << "the miss is answered from the cache";
    }
}

TEST_F(OnlinePreviewServiceTest, FailuresCarryTheirTextsAndCacheNothing)
{
    // Listening and closing again yields a local port on which nothing listens, so a connection to
    // it is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();

    struct Case {
        const char *name;
        StubResponse answer;
        std::string flags;
        QString message; // "*" ends a prefix
        QUrl origin = {};
        Milliseconds timeout = 12s;
    };
    // The time-out case delays the answer by 2 s against a limit of 200 ms. The "unreachable"
    // messages are compared up to the bracket, so the detail after it may vary.
    const QList<Case> cases{
        {"429", StubResponse::empty(429), "rateLimited", "127.0.0.1: too many requests"},
        {"403", StubResponse::empty(403), "rateLimited", "127.0.0.1: too many requests"},
        {"another status", StubResponse::empty(500), "offline", "127.0.0.1: HTTP 500"},
        {"a body that is not JSON", StubResponse::json("<html>busy</html>"), "offline", "127.0.0.1 unreachable (*"},
        {"a time-out", StubResponse::json(nothingFound).after(2s), "offline", "127.0.0.1 unreachable (*", {}, 200ms},
        {"a refused connection", StubResponse::empty(200), "offline", "127.0.0.1 unreachable (*", refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        stub.clearRequests();
        stub.setDefault("GET", lookupPath, c.answer);
        stub.setDefault("GET", searchPath, StubResponse::json(nothingFound));
        OnlinePreviewService previews = service(c.origin, c.timeout);
        const MetadataException failure = metadataFailure(previews.find(withBarcode("4006381333142")));
        EXPECT_EQ(flagsOf(failure), c.flags);
        if (c.message.endsWith(u'*'))
            EXPECT_TRUE(failure.message().startsWith(c.message.chopped(1))) << failure.message().toStdString();
        else
            EXPECT_EQ(failure.message(), c.message);
        // The refused service points at the closed port, so its requests never reach the stub and
        // the repeat below could not succeed.
        if (!c.origin.isEmpty())
            continue;
        EXPECT_EQ(stub.requestsTo(searchPath).size(), 0) << "a failed barcode lookup fails the whole search";

        // Nothing was cached: the same query asks again, and now finds its miss.
        stub.setDefault("GET", lookupPath, StubResponse::json(nothingFound));
        // The code 4006381333142 has a single form, so the repeat costs one lookup and one search.
        const qsizetype before = stub.requests().size();
        EXPECT_EQ(await(previews.find(withBarcode("4006381333142"))), std::nullopt);
        EXPECT_EQ(stub.requests().size(), before + 2);
    }
}

TEST_F(OnlinePreviewServiceTest, AFailedAlbumLookupAfterTheSearchFailsTheFind)
{
    stub.setDefault("GET", searchPath, StubResponse::json(searchResults));
    stub.setDefault("GET", lookupPath, StubResponse::empty(503));
    OnlinePreviewService previews = service();
    EXPECT_EQ(metadataFailure(previews.find(harbourLights)).message(), "127.0.0.1: HTTP 503");
    stub.setDefault("GET", lookupPath, StubResponse::json(albumWithSongs));
    const std::optional<ListenAlbum> album = await(previews.find(harbourLights));
    ASSERT_TRUE(album);
    EXPECT_EQ(album->title, "Harbour Lights (Deluxe Edition)");
    // Two requests come from the failed find and two from the repeat: the search result of the
    // failed find was not kept either.
    EXPECT_EQ(stub.requests().size(), 4);
    EXPECT_EQ(await(previews.find(harbourLights)), album) << "a found album is cached too";
    EXPECT_EQ(stub.requests().size(), 4);
}
