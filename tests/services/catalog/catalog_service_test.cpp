// The catalogue service against a temporary collection, a real image store and the local stub.
#include "catalog_service_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quorvale;
using namespace quorvale::test;
using namespace std::chrono_literals;

namespace {

// The edition a test starts from: a Discogs-linked pressing by two credited artists.
MetadataRelease storedPressing()
{
    ArtistCredit lanterns = credit(QStringLiteral("The Lanterns"));
    // The join phrase makes the stored artist line "The Lanterns & Mara Quell". Tests compare that
    // line after enrichment to see that the credits were not rebuilt from the fetched release.
    lanterns.joinPhrase = QStringLiteral("&");
    // Year, label, tracks, links and the other details stay unset, so each test adds just the
    // values whose handling it checks.
    MetadataRelease r = release(QStringLiteral("Night Ferry"), {lanterns, credit(QStringLiteral("Mara Quell"))});
    r.source = MetadataSource::manual;
    return r;
}

// Everything a catalogue can say about the pressing.
MetadataRelease fullRelease()
{
    // Title and artist differ from storedPressing() on purpose. If enrichment took either of them
    // over, the title and artist check of the fill test would fail.
    MetadataRelease r = release(QStringLiteral("Night Ferry (Remastered)"), {credit(QStringLiteral("Lanterns"))});
    r.year = 1980;
    r.originalYear = 1977;
    r.label = QStringLiteral("Harbour Records");
    r.catalogNumber = QStringLiteral("HR 1001");
    r.country = QStringLiteral("Germany");
    r.barcode = QStringLiteral("4006381333142");
    r.formatDetails = QStringLiteral("180g");
    r.genres = {QStringLiteral("Electronic")};
    r.styles = {QStringLiteral("Synth-pop")};
    r.tracks = {{QStringLiteral("A1"), QStringLiteral("Harbour Lights"), 245, {}},
                {QStringLiteral("B1"), QStringLiteral("Lantern Song"), 181, {}}};
    // The link and its page address are part of what can be filled in: they end up in
    // discogs_release_id and discogs_url of an edition that has no link yet.
    r.discogsReleaseId = 1234567;
    r.pageUrl = QStringLiteral("https://site.example/release/1234567");
    return r;
}

// Builds the expected labels from plain literals, read as UTF-8. The fixture runs in English, so
// the texts can be compared directly; an empty list stands for "nothing changed".
QStringList labelsOf(std::initializer_list<const char *> english)
{
    QStringList list;
    for (const char *text : english)
        list.append(QString::fromUtf8(text));
    return list;
}

QJsonObject hit(qint64 id, const QString &catno, const QString &title)
{
    // Title and catalogue number are what the resolving test varies between hits. The title has
    // the form "Artist - Title", so the artist of a hit has to be read out of it.
    return {{QStringLiteral("id"), id}, {QStringLiteral("catno"), catno}, {QStringLiteral("title"), title},
            {QStringLiteral("type"), QStringLiteral("release")}};
}

StubResponse searchAnswer(const QList<QJsonObject> &hits)
{
    // With no hits this still sends a results array, an empty one, so a case without hits gets a
    // well-formed answer rather than one lacking the field.
    QJsonArray results;
    for (const QJsonObject &h : hits)
        results.append(h);
    return StubResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("results"), results}}).toJson());
}

} // namespace

// Each case stores a pressing with other gaps and enriches it from the same full release. The
// labels, the stored row, the track count and the link are then compared, so a value that is
// overwritten shows up as well as one that is missed.
TEST_F(CatalogServiceTest, FillModeTakesOnlyWhatIsMissingAndNamesItInFieldOrder)
{
    struct Case {
        const char *name;
        std::function<void(MetadataRelease &)> stored;
        // The order counts, as the lists are compared whole. Styles have no label of their own:
        // the second case takes "Synth-pop" while its labels do not mention it.
        QStringList labels;
        QString expectedRow; // year|original_year|label|catalog_number|country|barcode|format_details|genres|styles
        int tracks;
    };
    const QList<Case> cases{
        {"nothing stored",
         [](MetadataRelease &) {},
         labelsOf({"Year", "Original release", "Label", "Catalog number", "Country", "Barcode", "Format details", "Genres",
                   "2 tracks"}),
         QStringLiteral("1980|1977|Harbour Records|HR 1001|Germany|4006381333142|180g|[\"Electronic\"]|[\"Synth-pop\"]"), 2},
        {"years, label, genres and a track stored; an empty barcode counts as stored",
         [](MetadataRelease &r) {
             r.year = 1979;
             r.originalYear = 1978;
             r.label = QStringLiteral("Harbour");
             // This sets the optional to an empty string, which differs from leaving it unset. The
             // expected row therefore has nothing between two bars where the fetched barcode would
             // otherwise stand.
             r.barcode = QString();
             r.genres = {QStringLiteral("Rock")};
             // Tracks are taken as a whole or not at all. The one stored track keeps both fetched
             // tracks out, so the count stays 1 and no track label appears.
             r.tracks = {{QStringLiteral("1"), QStringLiteral("Only"), std::nullopt, {}}};
         },
         labelsOf({"Catalog number", "Country", "Format details"}),
         QStringLiteral("1979|1978|Harbour|HR 1001|Germany||180g|[\"Rock\"]|[\"Synth-pop\"]"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MetadataRelease stored = storedPressing();
        c.stored(stored);
        // Set after the case's own changes, so that every case stores a release under another
        // title. The last check of the loop expects this title to survive the enrichment.
        stored.title = QString::fromUtf8(c.name);
        const QString edition = owned(stored);
        // The mode argument is left out, which means filling; the replace test passes true. Covers
        // are off, so the labels come from the release data alone.
        const QStringList labels = await(service(false)->enrichEdition(edition, fullRelease()));
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(rows(QStringLiteral("SELECT e.year, r.original_year, e.label, e.catalog_number, e.country, e.barcode, "
                                      "e.format_details, r.genres, r.styles FROM editions e JOIN releases r ON r.id = e.release_id "
                                      "WHERE e.id = ?"),
                       {edition}),
                  QStringList{c.expectedRow});
        // Removed tracks are marked with the deleted flag, so a count without this condition could
        // include rows that no longer belong to the edition.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tracks WHERE edition_id = ? AND deleted = 0"), {edition}),
                  QStringList{QString::number(c.tracks)});
        // The release keeps its own title and its artist line as written, join phrase included;
        // the missing catalogue link is taken.
        EXPECT_EQ(rows(QStringLiteral("SELECT r.title, r.artist_display, e.discogs_release_id, e.discogs_url FROM editions e "
                                      "JOIN releases r ON r.id = e.release_id WHERE e.id = ?"),
                       {edition}),
                  QStringList{QString::fromUtf8(c.name)
                              + QStringLiteral("|The Lanterns & Mara Quell|1234567|https://site.example/release/1234567")});
    }
}

// Replacing differs from filling in two ways: a stored value gives way to a fetched one, and a
// value the fetched release lacks is cleared.
TEST_F(CatalogServiceTest, ReplaceModeTakesTheFetchedValuesAndWhatTheyLack)
{
    MetadataRelease stored = storedPressing();
    stored.year = 1977;
    stored.label = QStringLiteral("Harbour");
    stored.catalogNumber = QStringLiteral("HR 1001");
    stored.country = QStringLiteral("Germany");
    stored.barcode = QStringLiteral("4006381333142");
    // The stored tracks are there to be lost: the relinked release below has none, and the final
    // count has to be 0.
    stored.tracks = fullRelease().tracks;
    stored.discogsReleaseId = 1234567;
    stored.pageUrl = QStringLiteral("https://site.example/release/1234567");
    const QString edition = owned(stored);

    // A MusicBrainz release without barcode or tracks.
    MetadataRelease relinked = release(QStringLiteral("Night Ferry"), {});
    // The source changes from Discogs to MusicBrainz, and the fetched release has no Discogs id.
    // The old link must go with it, or the edition would point at two different pressings.
    relinked.source = MetadataSource::musicBrainz;
    relinked.year = 1977;
    relinked.originalYear = 1977;
    relinked.label = QStringLiteral("Harbour Records");
    relinked.catalogNumber = QStringLiteral("HR 1001");
    relinked.country = QStringLiteral("Germany");
    relinked.mbReleaseId = QStringLiteral("mb-1");
    const QStringList labels = await(service()->enrichEdition(edition, relinked, true));

    // Year, catalogue number and country are equal on both sides and get no label. The label
    // changes from "Harbour" to "Harbour Records", and the barcode is named because it was
    // removed.
    EXPECT_EQ(labels, labelsOf({"Label", "Barcode"}));
    // The barcode is stored twice, as written and normalised, and both columns have to be cleared
    // together. The Discogs id and its page address likewise go as a pair.
    EXPECT_EQ(rows(QStringLiteral("SELECT label, barcode, barcode_norm, discogs_release_id, discogs_url, mb_release_id FROM editions "
                                  "WHERE id = ?"),
                   {edition}),
              QStringList{QStringLiteral("Harbour Records|NULL|NULL|NULL|NULL|mb-1")});
    // Stored tracks go even though the fetched release has none; no label says so.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM tracks WHERE edition_id = ? AND deleted = 0"), {edition}),
              QStringList{QStringLiteral("0")});
}

// A fetched cover is added when the edition has no image of that kind. Images already there keep
// their place and their source.
TEST_F(CatalogServiceTest, NewCoversJoinTheEditionOnceEachAfterItsImages)
{
    stub.setDefault("GET", "/img/front.jpg", imageAnswer(Qt::red));
    stub.setDefault("GET", "/img/back.jpg", imageAnswer(Qt::blue));
    // These are the same bytes the stub serves for the back cover, and so the same hash. The third
    // case relies on it: its back must be kept as the user's photo and not be stored again from
    // Discogs.
    const StoredImage knownBack = await(images->ingestBytes(jpegOf(Qt::blue), ImageKind::back, ImageSource::photo)).image;
    // Green is served nowhere, so this front matches no download by its hash. It keeps the fetched
    // front out simply by being a front.
    const StoredImage ownFront = await(images->ingestBytes(jpegOf(Qt::green), ImageKind::front, ImageSource::photo)).image;

    MetadataRelease fetched = release(QStringLiteral("Night Ferry"), {});
    fetched.coverUrl = at(QStringLiteral("/img/front.jpg"));
    fetched.backCoverUrl = at(QStringLiteral("/img/back.jpg"));

    struct Case {
        const char *name;
        QList<StoredImage> photos;
        QStringList labels;
        QStringList images; // kind|sort_order|source by sort order
    };
    // Sort orders may tie: in the first case front and back both have 0, and in the third the new
    // front gets 0 beside the existing back. In the second the back follows the one image already
    // there and gets 1.
    const QList<Case> cases{
        {"no image yet", {}, labelsOf({"Cover", "Back cover"}), {"front|0|discogs", "back|0|discogs"}},
        {"a front of its own: only the back, after it",
         {ownFront},
         labelsOf({"Back cover"}),
         {"front|0|photo", "back|1|discogs"}},
        {"the back already there under its hash", {knownBack}, labelsOf({"Cover"}), {"back|0|photo", "front|0|discogs"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MetadataRelease stored = storedPressing();
        stored.title = QString::fromUtf8(c.name);
        stored.tracks = {{QStringLiteral("1"), QStringLiteral("Only"), std::nullopt, {}}};
        const QString edition = owned(stored, c.photos);
        EXPECT_EQ(await(service()->enrichEdition(edition, fetched)), c.labels);
        // Ordered by creation and then rowid, because sort_order alone would not settle the order
        // of two images that share the value 0.
        EXPECT_EQ(rows(QStringLiteral("SELECT kind, sort_order, source FROM images WHERE owner_id = ? AND deleted = 0 "
                                      "ORDER BY created_at, rowid"),
                       {edition}),
                  c.images);
    }
}

// A MusicBrainz cover address ending in "-500" has a full-size counterpart without that ending,
// which is tried when the reduced one fails. A Discogs address has no such second form and is
// asked for once.
TEST_F(CatalogServiceTest, AReducedCoverThatFailsIsAskedForOnceAtFullSize)
{
    stub.setDefault("GET", "/release/mb-9/front-500", StubResponse::empty(404));
    stub.setDefault("GET", "/release/mb-9/front", imageAnswer(Qt::darkCyan));
    // Both sizes of the back fail, so the back is dropped. The front, found at full size, must
    // still be returned.
    stub.setDefault("GET", "/release/mb-9/back-500", StubResponse::empty(404));
    stub.setDefault("GET", "/release/mb-9/back", StubResponse::empty(404));
    stub.setDefault("GET", "/img/gone.jpg", StubResponse::empty(404));
    MetadataRelease fromMusicBrainz = release(QStringLiteral("Night Ferry"), {});
    fromMusicBrainz.source = MetadataSource::musicBrainz;
    fromMusicBrainz.coverUrl = at(QStringLiteral("/release/mb-9/front-500"));
    fromMusicBrainz.backCoverUrl = at(QStringLiteral("/release/mb-9/back-500"));
    MetadataRelease fromDiscogs = release(QStringLiteral("Night Ferry"), {});
    fromDiscogs.coverUrl = at(QStringLiteral("/img/gone.jpg"));

    // No source is passed, so the one in the release decides. It is MusicBrainz here, which is why
    // the cover is recorded as coming from the Cover Art Archive.
    const QList<StoredImage> covers = await(service()->fetchCovers(fromMusicBrainz));
    ASSERT_EQ(covers.size(), 1);
    EXPECT_EQ(covers.first().kind, ImageKind::front);
    EXPECT_EQ(covers.first().source, ImageSource::coverArtArchive);
    EXPECT_TRUE(await(service()->fetchCovers(fromDiscogs)).isEmpty());
    QStringList asked;
    for (const StubRequest &request : stub.requests())
        asked.append(QString::fromUtf8(request.path));
    // The whole list is compared, so it proves the order, front before back and reduced before
    // full, and also that no address was asked for twice.
    EXPECT_EQ(asked, (QStringList{"/release/mb-9/front-500", "/release/mb-9/front", "/release/mb-9/back-500",
                                  "/release/mb-9/back", "/img/gone.jpg"}));
}

// Four kinds of failure: a body that is no picture, an empty body, a server error and a broken
// connection. All must end in an absent image, not in an exception that would stop the enrichment
// around it.
TEST_F(CatalogServiceTest, AnImageThatCannotBeHadIsLeftOutWithoutAWord)
{
    stub.setDefault("GET", "/img/text.jpg", StubResponse::json("no picture here"));
    stub.setDefault("GET", "/img/empty.jpg", StubResponse::empty(200));
    stub.setDefault("GET", "/img/broken.jpg", StubResponse::empty(500));
    stub.setDefault("GET", "/img/dropped.jpg", StubResponse::dropped());
    // One edition serves all four passes. That works because none of them may add an image; a
    // cover stored by mistake would also fail the count at the end.
    const QString edition = owned(storedPressing());
    for (const char *path : {"/img/text.jpg", "/img/empty.jpg", "/img/broken.jpg", "/img/dropped.jpg"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(await(service()->downloadImage(at(QString::fromUtf8(path)), MetadataSource::discogs, ImageKind::front)),
                  std::nullopt);
        MetadataRelease fetched = release(QStringLiteral("Night Ferry"), {});
        fetched.coverUrl = at(QString::fromUtf8(path));
        // The fetched release offers nothing but the cover address. An empty list therefore means
        // that the failed download was not reported as a new cover.
        EXPECT_EQ(await(service()->enrichEdition(edition, fetched)), labelsOf({}));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM images")), QStringList{QStringLiteral("0")});
}

TEST_F(CatalogServiceTest, DiscogsCoversKeepTheDiscogsPaceAndCoverArtImagesDoNot)
{
    stub.setDefault("GET", "/img/front.jpg", imageAnswer(Qt::red));
    stub.setDefault("GET", "/img/back.jpg", imageAnswer(Qt::blue));
    MetadataRelease fetched = release(QStringLiteral("Night Ferry"), {});
    fetched.coverUrl = at(QStringLiteral("/img/front.jpg"));
    fetched.backCoverUrl = at(QStringLiteral("/img/back.jpg"));

    // The same two addresses are fetched twice, and only the source passed along differs. So it is
    // the source, not the address, that decides whether the limiter applies.
    EXPECT_EQ(await(service()->fetchCovers(fetched, MetadataSource::musicBrainz)).size(), 2);
    EXPECT_TRUE(clock.waits().isEmpty());
    // This is a new service object, but the limiter belongs to the fixture and is shared. That it
    // was still unused is why the first of these downloads adds no wait.
    EXPECT_EQ(await(service()->fetchCovers(fetched, MetadataSource::discogs)).size(), 2);
    // The second download waited for the Discogs limiter's interval after the first.
    EXPECT_EQ(clock.waits(), QList<Milliseconds>{1050ms});
}

// Covers that are switched off must hold on all routes that could download one: refreshing,
// enriching in replace mode and adding a new edition. The three run in turn before the image
// requests are counted.
TEST_F(CatalogServiceTest, WithCoversOffNoImageIsAskedFor)
{
    stub.setDefault("GET", "/releases/1234567", StubResponse::json(discogsRelease()));
    // One service is kept for the whole test, since marketSavesDone() has to be asked of the
    // object that started the price lookup.
    auto catalog = service(false);
    MetadataRelease linked = storedPressing();
    linked.discogsReleaseId = 1234567;
    const QString edition = owned(linked);

    EXPECT_FALSE(await(catalog->refreshEdition(edition)).isEmpty());
    MetadataRelease fetched = await(catalog->loadRelease({MetadataSource::discogs, QStringLiteral("1234567")}));
    // The loaded release still carries its cover address. The setting stops the download and does
    // not strip the data, so the calls below really have something they could fetch.
    EXPECT_TRUE(fetched.coverUrl.has_value());
    await(catalog->enrichEdition(edition, fetched, true));
    fetched.discogsReleaseId = 7; // a new edition
    await(catalog->addToCollection(fetched, {}));
    // Adding a Discogs release starts a price lookup that goes on in the background. Waiting here
    // keeps it from running on while the requests are counted and the fixture is taken down.
    await(catalog->marketSavesDone());
    EXPECT_EQ(requestCount("/img/"), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM images")), QStringList{QStringLiteral("0")});
}

// A linked edition is refreshed through Discogs if that link and a client for it exist, otherwise
// through MusicBrainz. If neither can be followed the call fails, but an unknown edition id gives
// an empty list.
TEST_F(CatalogServiceTest, RefreshAsksTheLinkedCatalogueDiscogsFirst)
{
    stub.setDefault("GET", "/releases/1234567", StubResponse::json(discogsRelease()));
    stub.setDefault("GET", "/img/night-ferry.jpg", imageAnswer(Qt::red));
    stub.setDefault("GET", "/img/night-ferry-back.jpg", imageAnswer(Qt::blue));
    stub.setDefault("GET", "/ws/2/release/mb-1", StubResponse::file(QStringLiteral("musicbrainz/release.json")));
    MetadataRelease both = storedPressing();
    both.discogsReleaseId = 1234567;
    both.mbReleaseId = QStringLiteral("mb-1");
    const QString edition = owned(both);

    const QStringList labels = await(service()->refreshEdition(edition));
    // The labels before these two depend on what the recorded answer contains. The covers come
    // last, so the test looks at the end of the list.
    EXPECT_EQ(labels.last(2), labelsOf({"Cover", "Back cover"}));
    EXPECT_EQ(requestCount("/releases/"), 1);
    // The edition has both links, and a successful Discogs answer is enough: MusicBrainz is not
    // asked to complete it.
    EXPECT_EQ(requestCount("/ws/2/"), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT source FROM images WHERE owner_id = ? ORDER BY sort_order"), {edition}),
              (QStringList{QStringLiteral("discogs"), QStringLiteral("discogs")}));

    // Only MusicBrainz set up: the MusicBrainz link is used.
    await(service(false, MetadataProviders{musicBrainzClient})->refreshEdition(edition));
    EXPECT_EQ(requestCount("/ws/2/release/mb-1"), 1);

    // Neither link can be followed; a vanished edition changes nothing.
    MetadataRelease discogsOnly = storedPressing();
    discogsOnly.title = QStringLiteral("Elsewhere");
    discogsOnly.discogsReleaseId = 55;
    const QString unlinkable = owned(discogsOnly);
    // The edition has only a Discogs link and the service only a MusicBrainz client. The failure
    // carries the same flag as refused access, so callers can treat a catalogue that is not set up
    // alike.
    const MetadataException refused = metadataFailure(service(false, MetadataProviders{musicBrainzClient})->refreshEdition(unlinkable));
    EXPECT_EQ(refused.message(), QStringLiteral("No source set up for this pressing"));
    EXPECT_EQ(flagsOf(refused), "unauthorized");
    EXPECT_TRUE(await(service()->refreshEdition(QStringLiteral("no-such-edition"))).isEmpty());

    // Here the caller names the catalogue itself. There is no link to fall back on, so the message
    // says which catalogue is missing.
    const MetadataException notSetUp = metadataFailure(
        service(false, MetadataProviders{musicBrainzClient})->loadRelease({MetadataSource::discogs, QStringLiteral("1")}));
    EXPECT_EQ(notSetUp.message(), QStringLiteral("Discogs is not set up"));
    EXPECT_EQ(flagsOf(notSetUp), "unauthorized");
}

TEST_F(CatalogServiceTest, AddingDownloadsCoversOnlyForANewEdition)
{
    stub.setDefault("GET", "/img/front.jpg", imageAnswer(Qt::red));
    const StoredImage photo = await(images->ingestBytes(jpegOf(Qt::yellow), ImageKind::front, ImageSource::photo)).image;
    MetadataRelease fetched = storedPressing();
    // storedPressing() marks its release as entered by hand. The source has to be Discogs for the
    // cover to be stored as "discogs".
    fetched.source = MetadataSource::discogs;
    fetched.discogsReleaseId = 31;
    fetched.coverUrl = at(QStringLiteral("/img/front.jpg"));
    auto catalog = service(true, MetadataProviders{musicBrainzClient}); // no market source: no price is looked up

    // A new edition: the downloaded cover is the front, the user's front shot becomes a photo.
    const AddedCopy first = await(catalog->addToCollection(fetched, {photo}));
    // The edition may have one front. The download takes that place at the head of the order, and
    // the user's picture is kept as "other" instead of being thrown away.
    EXPECT_EQ(rows(QStringLiteral("SELECT kind, source FROM images WHERE owner_id = ? ORDER BY sort_order"), {first.editionId}),
              (QStringList{QStringLiteral("front|discogs"), QStringLiteral("other|photo")}));
    EXPECT_EQ(stub.requests().size(), 1);

    // The same release again, found by its Discogs id, and a given edition: nothing downloaded.
    const StoredImage another = await(images->ingestBytes(jpegOf(Qt::magenta), ImageKind::front, ImageSource::photo)).image;
    const AddedCopy second = await(catalog->addToCollection(fetched, {another}));
    EXPECT_EQ(second.editionId, first.editionId);
    MetadataRelease other = fetched;
    other.discogsReleaseId = 32;
    // The release id 32 is unknown to the collection, so a lookup by id would create an edition.
    // The given edition id takes precedence and the copy joins the first one.
    const AddedCopy third = await(catalog->addToCollection(other, {}, CatalogService::emptyCopy(), first.editionId));
    EXPECT_EQ(third.editionId, first.editionId);
    EXPECT_EQ(stub.requests().size(), 1);
    // Without a download nothing competes for the front, so the second photo keeps its kind,
    // unlike the first photo above.
    EXPECT_EQ(rows(QStringLiteral("SELECT kind FROM images WHERE hash = ?"), {another.hash}), QStringList{QStringLiteral("front")});
    // The copy was added without naming a currency and gets the one the fixture's currency
    // function returns.
    EXPECT_EQ(rows(QStringLiteral("SELECT currency FROM copies WHERE id = ?"), {third.copyId}), QStringList{QStringLiteral("EUR")});
}

// A known id is returned without a search. Otherwise a barcode is searched first, and without one
// the catalogue number together with the artist. Hits that leave more than one release open give
// no result rather than a guess.
TEST_F(CatalogServiceTest, ResolvingADiscogsReleaseNeedsHitsThatAgreeOnOne)
{
    const QString artist = QStringLiteral("The Lanterns");
    const QString two = QStringLiteral("The Lanterns - Night Ferry");
    struct Case {
        const char *name;
        std::optional<QString> artist;
        std::optional<QString> barcode;
        std::optional<QString> catalogNumber;
        std::optional<qint64> known;
        QList<QJsonObject> hits; // the one search's answer
        std::optional<qint64> expected;
        int searches;
    };
    // Two hits with id 11 agree and give 11, while 11 and 12 are undecided until "hr-2" matches
    // "HR 2", as case and punctuation are ignored. In the last case "HR-1" fits "HR 1" and
    // "lanterns" fits "The Lanterns"; 13 fails on the artist, and 14 because "HR 10" must match as
    // a whole, not by its beginning.
    const QList<Case> cases{
        {"a known id", artist, QStringLiteral("4006381333142"), std::nullopt, 42, {}, 42, 0},
        {"one release for the barcode", artist, QStringLiteral("4 006381 333142"), std::nullopt, std::nullopt,
         {hit(11, QStringLiteral("HR 1"), two), hit(11, QStringLiteral("HR 1"), two)}, 11, 1},
        {"two releases, no catalogue number", artist, QStringLiteral("4006381333142"), std::nullopt, std::nullopt,
         {hit(11, QStringLiteral("HR 1"), two), hit(12, QStringLiteral("HR 2"), two)}, std::nullopt, 1},
        {"two releases, one with the catalogue number", artist, QStringLiteral("4006381333142"), QStringLiteral("hr-2"),
         std::nullopt, {hit(11, QStringLiteral("HR 1"), two), hit(12, QStringLiteral("HR 2"), two)}, 12, 1},
        {"no barcode, blank artist", QStringLiteral("  "), std::nullopt, QStringLiteral("HR 1"), std::nullopt, {},
         std::nullopt, 0},
        {"no barcode: catalogue number and artist", QStringLiteral("lanterns"), std::nullopt, QStringLiteral("HR 1"),
         std::nullopt,
         {hit(11, QStringLiteral("HR-1"), two), hit(13, QStringLiteral("HR 1"), QStringLiteral("Someone Else - Night Ferry")),
          hit(14, QStringLiteral("HR 10"), two)},
         11, 1},
    };
    auto catalog = service(false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The requests are counted per case, so those of the case before have to be forgotten
        // first. The next line also replaces the previous search answer.
        stub.clearRequests();
        stub.setDefault("GET", "/database/search", searchAnswer(c.hits));
        EXPECT_EQ(await(catalog->resolveDiscogsId(c.artist, c.barcode, c.catalogNumber, c.known)), c.expected);
        EXPECT_EQ(stub.requests().size(), c.searches);
    }
    // Without a market source nothing is asked.
    stub.clearRequests();
    // Barcode and artist would be enough for a search, so the missing result comes from the
    // missing Discogs client alone.
    EXPECT_EQ(await(service(false, MetadataProviders{musicBrainzClient})
                        ->resolveDiscogsId(artist, QStringLiteral("4006381333142"), std::nullopt)),
              std::nullopt);
    EXPECT_TRUE(stub.requests().isEmpty());
}

// Adding returns at once and leaves the price to a queue in the service. The queue works through
// one edition at a time, which keeps a burst of adds from sending its lookups all together.
TEST_F(CatalogServiceTest, MarketPricesOfABurstOfAddsAreFetchedOneEditionAfterAnother)
{
    for (const char *id : {"1", "2", "3"}) {
        // The delay gives the test its force: the adds can finish while the first lookup is still
        // waiting, and lookups running side by side would send a second price request before the
        // first stats request.
        stub.setDefault("GET", QByteArray("/marketplace/price_suggestions/") + id,
                        StubResponse::file(QStringLiteral("discogs/price_suggestions.json")).after(300ms));
        stub.setDefault("GET", QByteArray("/marketplace/stats/") + id, StubResponse::file(QStringLiteral("discogs/stats.json")));
    }
    auto catalog = service(false);
    QStringList editions;
    for (int id = 1; id <= 3; ++id) {
        MetadataRelease r = storedPressing();
        // Title and artists are the same in all three, so the differing Discogs ids are what makes
        // them separate editions with a lookup each.
        r.discogsReleaseId = id;
        editions.append(await(catalog->addToCollection(r, {})).editionId);
    }
    // The adds did not wait for their prices.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM editions WHERE market_checked_at IS NOT NULL")), QStringList{"0"});
    await(catalog->marketSavesDone());

    QStringList asked;
    for (const StubRequest &request : stub.requests())
        asked.append(QString::fromUtf8(request.path).section(u'/', 2));
    EXPECT_EQ(asked, (QStringList{"price_suggestions/1", "stats/1", "price_suggestions/2", "stats/2", "price_suggestions/3",
                                  "stats/3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM editions WHERE market_price IS NOT NULL")), QStringList{"3"});
}

// A price that the caller already has is written as it is, with its own check time. Its release id
// serves as a link if the edition has none, but an existing link is not overwritten.
TEST_F(CatalogServiceTest, AGivenMarketPriceIsStoredWithoutAskingAndLinksOnlyAnUnlinkedEdition)
{
    MarketPrice price;
    price.price = 18.5;
    price.currency = QStringLiteral("EUR");
    price.checkedAt = QDateTime::fromMSecsSinceEpoch(1'700'000'100'000, Qt::UTC);
    price.releaseId = 99;
    auto catalog = service(false);

    const AddedCopy unlinked = await(catalog->addToCollection(storedPressing(), {}, CatalogService::emptyCopy(), std::nullopt, price));
    MetadataRelease linkedRelease = storedPressing();
    linkedRelease.title = QStringLiteral("Linked");
    linkedRelease.discogsReleaseId = 5;
    const AddedCopy linked = await(catalog->addToCollection(linkedRelease, {}, CatalogService::emptyCopy(), std::nullopt, price));
    // A lookup started by mistake would run in the background, so the absence of requests proves
    // something only after this wait.
    await(catalog->marketSavesDone());

    EXPECT_TRUE(stub.requests().isEmpty());
    // The unlinked edition takes id 99 from the price, and its page address is built from that id.
    // The check time is the one given, in milliseconds, not the time of the add.
    EXPECT_EQ(rows(QStringLiteral("SELECT discogs_release_id, discogs_url, market_price, market_checked_at FROM editions WHERE id = ?"),
                   {unlinked.editionId}),
              QStringList{QStringLiteral("99|https://www.discogs.com/release/99|18.5|1700000100000")});
    // The price is stored here too although it was looked up for release 99; the edition's own
    // link stays 5.
    EXPECT_EQ(rows(QStringLiteral("SELECT discogs_release_id, market_price FROM editions WHERE id = ?"), {linked.editionId}),
              QStringList{QStringLiteral("5|18.5")});
}

TEST_F(CatalogServiceTest, ACheckWithoutAResolvableReleaseStillNotesItsTime)
{
    auto catalog = service(false);
    // This pressing has no Discogs link, barcode or catalogue number, so there is nothing to
    // search with and the check ends without a request.
    const QString edition = owned(storedPressing());
    // The service stamps the check with the system time, not with a test clock. The test therefore
    // takes a lower bound beforehand and accepts an equal value, as both may fall in the same
    // millisecond.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(await(catalog->refreshMarketPrice(edition)), std::nullopt);
    EXPECT_TRUE(stub.requests().isEmpty());
    // The time is stored although no price was found, so the row can be told apart from an edition
    // that has not been checked yet.
    const QStringList stamped = rows(QStringLiteral("SELECT market_price, market_checked_at FROM editions WHERE id = ?"), {edition});
    ASSERT_EQ(stamped.size(), 1);
    EXPECT_TRUE(stamped.first().startsWith(QStringLiteral("NULL|")));
    EXPECT_GE(stamped.first().section(u'|', 1).toLongLong(), before);

    EXPECT_EQ(await(catalog->refreshMarketPrice(QStringLiteral("no-such-edition"))), std::nullopt);
    // A missing Discogs client is an error, unlike a release that cannot be found or an unknown
    // edition, which both give an empty result.
    const MetadataException noToken = metadataFailure(service(false, MetadataProviders{musicBrainzClient})->refreshMarketPrice(edition));
    EXPECT_EQ(noToken.message(), QStringLiteral("Market prices need a Discogs token (Settings → Metadata & recognition)"));
    EXPECT_EQ(flagsOf(noToken), "unauthorized");
}
