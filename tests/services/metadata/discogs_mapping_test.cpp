/*
 * Checks how Discogs JSON is turned into the program's candidates and releases, calling the
 * provider's static functions directly with no client or network involved. Small tables cover name
 * cleaning and format words, and stored answers cover whole search results and a whole release.
 * The later tests take a new copy of the stored release, change one part of it and look at the
 * outcome. Together they draw the line between data that may be missing, which gives empty or
 * default fields, and data of the wrong shape, which raises a FormatException.
 */
#include "services/metadata/discogs_provider.h"

#include "core/format_exception.h"
#include "support/http/catalog_stub.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::fixture;

namespace {

// Decoded anew on each call, so a test can erase or replace parts of its copy without touching the
// next case.
Json releaseFixture()
{
    return json::decode(fixture("http/discogs/release.json"));
}

// The address given here matters only for a release without a "uri": its page address is then
// built from it, as the "no page address" case shows.
MetadataRelease convert(const Json &release)
{
    return DiscogsProvider::releaseFromJson(release, QUrl("https://site.example"));
}

} // namespace

TEST(DiscogsMappingTest, CleanNameDropsOnlyATrailingNamesakeNumber)
{
    // Only a number in brackets at the very end goes, and only one of them: "A (1) (2)" becomes "A
    // (1)". Words in brackets stay, outer blanks go, and "(2)" alone is kept because nothing would
    // be left of the name.
    const QList<std::pair<QString, QString>> cases{
        {"The Lanterns (2)", "The Lanterns"},   {"A (1) (2)", "A (1)"},
        {"Mara (Live) Quell", "Mara (Live) Quell"}, {"Mara Quell (Live)", "Mara Quell (Live)"},
        {"  Plain  ", "Plain"},                 {"(2)", "(2)"},
    };
    for (const auto &[name, cleaned] : cases)
        EXPECT_EQ(DiscogsProvider::cleanName(name), cleaned) << name.toStdString();
}

TEST(DiscogsMappingTest, FormatWordsGiveAMatchingMediumAndFormat)
{
    struct Case {
        QStringList words;
        int quantity;
        std::optional<MediaType> media;
        std::optional<ReleaseFormat> format;
    };
    using M = MediaType;
    using F = ReleaseFormat;
    // "Vinyl" beats "CD", but "LP" on its own does not: {"Vinyl", "LP", "CD"} is vinyl while
    // {"LP", "CD"} is a CD. A size or LP word without "Vinyl" can still settle the medium, as 12"
    // does. The quantity then picks the format, so 2 CDs give doubleCd and 3 LPs give multiLp.
    // Words that name no known medium leave both results empty.
    const QList<Case> cases{
        {{}, 1, {}, {}},
        {{"Cassette", "Album"}, 1, {}, {}},
        {{"File", "MP3"}, 1, {}, {}},
        {{"CD", "Album"}, 2, M::cd, F::doubleCd},
        {{"CD", "Single"}, 1, M::cd, F::cdSingle},
        {{"SACD", "Hybrid"}, 1, M::cd, F::cd},
        {{"Vinyl", "LP", "Album"}, 1, M::vinyl, F::lp},
        {{"Vinyl", "LP", "CD"}, 1, M::vinyl, F::lp},
        {{"LP", "CD"}, 1, M::cd, F::cd},
        {{"Vinyl", "7\"", "Single"}, 1, M::vinyl, F::inch7},
        {{"Vinyl", "LP"}, 3, M::vinyl, F::multiLp},
        {{"12\"", "Maxi-Single"}, 1, M::vinyl, F::vinylSingle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words.join(", ").toStdString());
        const auto [media, format] = DiscogsProvider::_mapFormat(c.words, c.quantity);
        EXPECT_EQ(media, c.media);
        EXPECT_EQ(format, c.format);
    }
}

TEST(DiscogsMappingTest, SearchResultsBecomeCandidates)
{
    const Json answer = json::decode(fixture("http/discogs/search.json"));
    QList<MetadataCandidate> candidates;
    for (const Json &result : answer["results"])
        candidates.append(DiscogsProvider::candidateFromSearch(result));
    // An assertion that ends the test, since the code below indexes the three candidates.
    ASSERT_EQ(candidates.size(), 3);

    MetadataCandidate first;
    first.source = MetadataSource::discogs;
    first.id = "1234567";
    first.title = "Night Ferry";
    first.artist = "The Lanterns";
    first.year = 1977;
    first.country = "Germany";
    // A candidate's label keeps its number in brackets, while the artist and the label of a full
    // release are expected without one.
    first.label = "Harbour Records (3)";
    first.catalogNumber = "HR 1001";
    first.barcodes = {"4 006381 333142", "Rights Society: GEMA"};
    first.formatText = "Vinyl, LP, Album";
    first.mediaType = MediaType::vinyl;
    first.format = ReleaseFormat::lp;
    first.thumbUrl = "https://i.discogs.com/night-ferry-150.jpg";
    first.masterId = "44444";
    EXPECT_EQ(candidates[0], first);
    // The key joins source and id with a colon, so equal ids from different sources stay apart.
    EXPECT_EQ(candidates[0].key(), "discogs:1234567");

    // A quantity in text, an empty thumbnail and master 0.
    EXPECT_EQ(candidates[1].format, ReleaseFormat::doubleCd);
    EXPECT_EQ(candidates[1].thumbUrl, std::nullopt);
    EXPECT_EQ(candidates[1].masterId, std::nullopt);
    EXPECT_TRUE(candidates[1].barcodes.isEmpty());

    // No separator, no year, no format words, a quantity that is no number.
    EXPECT_EQ(candidates[2].artist, "");
    EXPECT_EQ(candidates[2].title, "Untitled Tape");
    EXPECT_EQ(candidates[2].year, std::nullopt);
    EXPECT_EQ(candidates[2].formatText, std::nullopt);
    EXPECT_EQ(candidates[2].mediaType, std::nullopt);
}

TEST(DiscogsMappingTest, ASearchTitleIsSplitOnlyAfterItsFirstCharacter)
{
    // Builds the smallest result that converts, an id and a title, so that nothing but the split
    // can affect the outcome.
    const auto split = [](const char *title) {
        Json result;
        result["id"] = 1;
        result["title"] = title;
        const MetadataCandidate c = DiscogsProvider::candidateFromSearch(result);
        return std::pair(c.artist, c.title);
    };
    // The split is at the first " - ", so later separators remain part of the title.
    EXPECT_EQ(split("A - B - C"), std::pair(QString("A"), QString("B - C")));
    // A separator at the very start would leave an empty artist, so the title is kept whole, with
    // its leading blank.
    EXPECT_EQ(split(" - Intro"), std::pair(QString(), QString(" - Intro")));
    EXPECT_EQ(split("Solo"), std::pair(QString(), QString("Solo")));
}

TEST(DiscogsMappingTest, AReleaseObjectBecomesAWholeRelease)
{
    MetadataRelease expected;
    expected.source = MetadataSource::discogs;
    expected.id = "1234567";
    expected.title = "Night Ferry";
    // The "&" belongs to the first artist and links it to the next one; artistDisplay puts it
    // between the two names with a blank on each side.
    expected.artists = {{"The Lanterns", std::nullopt, "&", 111, std::nullopt},
                        {"M. Quell", std::nullopt, "", 222, std::nullopt}};
    expected.year = 1977; // "year" 0, so from "released"
    expected.label = "Harbour Records";
    expected.catalogNumber = "HR 1001";
    expected.country = "Germany";
    expected.barcode = "4 006381 333142";
    expected.mediaType = MediaType::vinyl;
    // The disc count of 2 is what makes this a double LP, although the format words say just "LP".
    expected.format = ReleaseFormat::doubleLp;
    expected.discCount = 2;
    // The quantity leads the text only when it is above 1, compare "Vinyl, LP + CD" further down;
    // fromUtf8 is needed for the multiplication sign.
    expected.formatDetails = QString::fromUtf8("2×Vinyl, LP, Album, 180g");
    expected.genres = {"Electronic", "Pop"};
    expected.styles = {"Synth-pop"};
    expected.tracks = {{"A1", "Harbour Lights", 245, std::nullopt},
                       {"A2a", "Ebb", 130, std::nullopt},
                       {"A2b", "Flow", 181, std::nullopt},
                       {"B1", "Lantern Song", std::nullopt, "Mara Quell, Guest Voice"}};
    expected.coverUrl = "https://i.discogs.com/night-ferry.jpg";
    expected.thumbnailUrl = "https://i.discogs.com/night-ferry-150.jpg";
    expected.backCoverUrl = "https://i.discogs.com/night-ferry-back.jpg";
    expected.discogsReleaseId = 1234567;
    expected.discogsMasterId = 44444;
    expected.pageUrl = "https://www.discogs.com/release/1234567-The-Lanterns-Night-Ferry";
    EXPECT_EQ(convert(releaseFixture()), expected);
    EXPECT_EQ(convert(releaseFixture()).artistDisplay(), "The Lanterns & M. Quell");
}

// Each case damages the stored release in one way and checks the fields that depend on it. None of
// these changes may make the conversion fail.
TEST(DiscogsMappingTest, MissingAndOddFieldsOfAReleaseAreToleratedAsThePartsSay)
{
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        std::function<void(const MetadataRelease &)> check;
    };
    const QList<Case> cases{
        {"no images", [](Json &r) { r.erase("images"); },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.coverUrl, std::nullopt);
             EXPECT_EQ(m.thumbnailUrl, std::nullopt);
             EXPECT_EQ(m.backCoverUrl, std::nullopt);
         }},
        {"one image without the primary type", [](Json &r) { r["images"].erase(1); },
         [](const MetadataRelease &m) {
             // The only picture left becomes the cover even though it is not marked as primary,
             // and it is not reported a second time as the back cover.
             EXPECT_EQ(m.coverUrl, "https://i.discogs.com/night-ferry-back.jpg");
             EXPECT_EQ(m.backCoverUrl, std::nullopt);
         }},
        {"neither year nor release date", [](Json &r) { r.erase("year"); r.erase("released"); },
         [](const MetadataRelease &m) { EXPECT_EQ(m.year, std::nullopt); }},
        {"a year of its own wins", [](Json &r) { r["year"] = 1969; },
         [](const MetadataRelease &m) { EXPECT_EQ(m.year, 1969); }},
        {"identifiers without a barcode", [](Json &r) { r["identifiers"].erase(1); },
         [](const MetadataRelease &m) { EXPECT_EQ(m.barcode, std::nullopt); }},
        {"two CDs", [](Json &r) { r["formats"] = Json::parse(R"([{"name": "CD", "qty": "2", "descriptions": ["Album"]}])"); },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.mediaType, MediaType::cd);
             EXPECT_EQ(m.format, ReleaseFormat::doubleCd);
             // The quantity is the text "2" here and a number in the sparse object below; both are
             // read as counts.
             EXPECT_EQ(m.discCount, 2);
             EXPECT_EQ(m.formatDetails, QString::fromUtf8("2×CD, Album"));
         }},
        {"a vinyl and a CD format", [](Json &r) {
             r["formats"] = Json::parse(R"([{"name": "Vinyl", "qty": "1", "descriptions": ["LP"]}, {"name": "CD", "qty": "1"}])");
         },
         [](const MetadataRelease &m) {
             // Vinyl is chosen over CD, and the quantities 1 and 1 add up to 2 discs, which turns
             // "LP" into a double LP. The texts of the two formats are joined with " + ", and the
             // missing "descriptions" of the CD leaves just its name.
             EXPECT_EQ(m.mediaType, MediaType::vinyl);
             EXPECT_EQ(m.format, ReleaseFormat::doubleLp) << "the disc count covers both";
             EXPECT_EQ(m.formatDetails, "Vinyl, LP + CD");
         }},
        {"no formats", [](Json &r) { r.erase("formats"); },
         [](const MetadataRelease &m) {
             // With no format at all a release still gets a medium and a format, one LP, but
             // formatDetails stays empty so that the default is not shown as a fact from the
             // service.
             EXPECT_EQ(m.mediaType, MediaType::vinyl);
             EXPECT_EQ(m.format, ReleaseFormat::lp);
             EXPECT_EQ(m.discCount, 1);
             EXPECT_EQ(m.formatDetails, std::nullopt);
         }},
        {"formats that name no medium", [](Json &r) { r["formats"] = Json::parse(R"([{"name": "Cassette"}])"); },
         [](const MetadataRelease &m) {
             // _mapFormat gives nothing for "Cassette", so the default of vinyl and LP is added in
             // releaseFromJson and search candidates do not get it.
             EXPECT_EQ(m.mediaType, MediaType::vinyl);
             EXPECT_EQ(m.format, ReleaseFormat::lp);
         }},
        {"no labels", [](Json &r) { r.erase("labels"); },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.label, std::nullopt);
             EXPECT_EQ(m.catalogNumber, std::nullopt);
         }},
        {"no page address", [](Json &r) { r.erase("uri"); },
         [](const MetadataRelease &m) { EXPECT_EQ(m.pageUrl, "https://site.example/release/1234567"); }},
        {"master 0", [](Json &r) { r["master_id"] = 0; },
         [](const MetadataRelease &m) { EXPECT_EQ(m.discogsMasterId, std::nullopt); }},
        {"the import's sparse object", [](Json &r) {
             // Replaces the whole object: an id, a title and one format are enough, and the
             // missing lists come out empty.
             r = Json::parse(R"({"id": 9, "title": "T", "formats": [{"name": "CD", "qty": 1}]})");
         },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.mediaType, MediaType::cd);
             EXPECT_TRUE(m.tracks.isEmpty());
             EXPECT_TRUE(m.artists.isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json release = releaseFixture();
        c.change(release);
        c.check(convert(release));
    }
}

TEST(DiscogsMappingTest, UnconvertibleReleasesFailWithAFormatError)
{
    // A missing optional field is tolerated above, but a missing id, or a value of the wrong type
    // where a field is present, is refused. Even the id is not converted from text: "1234567" in
    // quotes fails.
    const QList<std::pair<const char *, std::function<void(Json &)>>> cases{
        {"no id", [](Json &r) { r.erase("id"); }},
        {"an id in text", [](Json &r) { r["id"] = "1234567"; }},
        {"a first format without a name", [](Json &r) { r["formats"][0].erase("name"); }},
        {"a number for the title", [](Json &r) { r["title"] = 5; }},
        {"a text for the track list", [](Json &r) { r["tracklist"] = "A1"; }},
        {"a number for a track", [](Json &r) { r["tracklist"][1] = 4; }},
        {"no object at all", [](Json &r) { r = Json::array(); }},
        {"index tracks nested without end", [](Json &r) {
             Json track = Json::parse(R"({"type_": "track", "title": "x"})");
             // Each pass puts the previous track into the "sub_tracks" of a new index entry, so
             // the real track ends up 50 levels deep. The conversion has to give up with an error
             // instead of following any depth.
             for (int i = 0; i < 50; ++i)
                 track = Json{{"type_", "index"}, {"sub_tracks", Json::array({track})}};
             r["tracklist"] = Json::array({track});
         }},
        {"a list element nested without end", [](Json &r) {
             Json nested = "x";
             // Moving the value in and out keeps each pass cheap; copying would duplicate the
             // whole nest built so far, 5000 times over.
             for (int i = 0; i < 5000; ++i) {
                 Json wrapper = Json::array();
                 wrapper.push_back(std::move(nested));
                 nested = std::move(wrapper);
             }
             r["genres"].push_back(std::move(nested));
         }},
    };
    for (const auto &[name, change] : cases) {
        SCOPED_TRACE(name);
        Json release = releaseFixture();
        change(release);
        EXPECT_THROW(convert(release), FormatException);
    }
    // Search results obey the same rule: a title that splits well does not make up for a missing
    // id.
    Json noId;
    noId["title"] = "A - B";
    EXPECT_THROW(DiscogsProvider::candidateFromSearch(noId), FormatException);
}

// A quantity that is no usable count of discs counts as one disc, never as a negative, zero or
// overflowing total.
TEST(DiscogsMappingTest, UnusableDiscQuantitiesCountAsOne)
{
    // The quantity is written as raw JSON, so its quotes decide whether it arrives as text or as a
    // number. The total includes the second format's one disc: 3 gives 3 + 1 = 4, and an unusable
    // value gives 1 + 1 = 2.
    const struct {
        const char *qty;
        int discs; // with a second format of quantity 1
    } cases[] = {
        {R"("3")", 4},          {"3", 4},           {R"("-2")", 2},        {"-2", 2},
        {R"("0")", 2},          {"0", 2},           {R"("2.5")", 2},       {"2.5", 2},
        {R"("two")", 2},        {"null", 2},        {"[2]", 2},            {R"("2147483647")", 2},
        {"2147483648", 2},      {"9223372036854775807", 2}, {"18446744073709551615", 2}, {"1e300", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.qty);
        Json release = releaseFixture();
        release["formats"] = Json::parse(QByteArray(R"([{"name": "CD", "qty": )") + c.qty + R"(}, {"name": "CD", "qty": "1"}])");
        EXPECT_EQ(convert(release).discCount, c.discs);
    }
    // Thousands of formats of the largest usable quantity still sum without overflow.
    Json release = releaseFixture();
    release["formats"] = Json::array();
    for (int i = 0; i < 3000; ++i)
        release["formats"].push_back(Json::parse(R"({"name": "CD", "qty": "1000"})"));
    // 3000 formats of 1000 make 3,000,000, well below the 2,147,483,647 an int holds. Since a huge
    // single quantity counts as 1, the sum stays in range for long lists too.
    EXPECT_EQ(convert(release).discCount, 3'000'000);
}
