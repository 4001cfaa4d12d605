/*
 * Checks how MusicBrainz JSON turns into the application's own candidates and releases, with no
 * network involved. Search hits go through candidateFromSearch() and full lookups through
 * releaseFromLookup(); both take the cover art origin as an argument and build image addresses
 * from it. Most tests start from a stored answer and compare the result, while the edge cases
 * alter a copy first. Missing optional data leaves fields unset or at a default, but a missing id
 * or a value of the wrong type throws a FormatException.
 */
#include "services/metadata/musicbrainz_provider.h"

#include "core/format_exception.h"
#include "support/http/catalog_stub.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::fixture;

namespace {

const QUrl coverArt("https://art.example");
// The id of the release in release.json; it returns in the expected cover addresses.
const QString mbid = "1c9a5c7b-7d2f-4b64-8e5f-2a3b4c5d6e7f";

// Decodes the file anew on each call, so a test may change its copy without touching the next one.
Json releaseFixture()
{
    return json::decode(fixture("http/musicbrainz/release.json"));
}

MetadataRelease convert(const Json &release)
{
    return MusicBrainzProvider::releaseFromLookup(release, coverArt);
}

} // namespace

TEST(MusicBrainzMappingTest, EscapingPutsABackslashBeforeEveryLuceneSpecialCharacter)
{
    // Each special character gets its own backslash, including a single & or |, which Lucene
    // treats as an operator only when doubled. Space and full stop stay as they are.
    EXPECT_EQ(MusicBrainzProvider::_escape(R"(a+b-c&d|e!f(g)h{i}j[k]l^m~n*o?p:q\r/s"t u.v)"),
              R"(a\+b\-c\&d\|e\!f\(g\)h\{i\}j\[k\]l\^m\~n\*o\?p\:q\\r\/s\"t u.v)");
    // The long dash is not the hyphen that Lucene reads as an operator, so it passes unchanged, as
    // does the umlaut.
    EXPECT_EQ(MusicBrainzProvider::_escape(QString::fromUtf8("Ärger – ok")), QString::fromUtf8("Ärger – ok"));
}

TEST(MusicBrainzMappingTest, SearchHitsBecomeCandidates)
{
    const Json answer = json::decode(fixture("http/musicbrainz/search.json"));
    QList<MetadataCandidate> candidates;
    for (const Json &release : answer["releases"])
        candidates.append(MusicBrainzProvider::candidateFromSearch(release, coverArt));
    ASSERT_EQ(candidates.size(), 2);

    // Compared as a whole further down, so fields not set here are expected to keep their
    // defaults.
    MetadataCandidate first;
    first.source = MetadataSource::musicBrainz;
    first.id = "0b8f4b6a-6c1e-4a53-9d4e-1f2a3b4c5d6e";
    first.title = "Night Ferry";
    first.artist = "The Lanterns & M. Quell";
    first.year = 1977;
    first.country = "DE";
    first.label = "Harbour Records";
    first.catalogNumber = "HR 1001";
    first.barcodes = {"4006381333142"};
    first.formatText = "12\" Vinyl";
    first.mediaType = MediaType::vinyl;
    first.format = ReleaseFormat::lp;
    first.thumbUrl = "https://art.example/release/0b8f4b6a-6c1e-4a53-9d4e-1f2a3b4c5d6e/front-250";
    first.score = 1.0;
    first.masterId = "9e8d7c6b-0000-4000-8000-0000000000a1";
    EXPECT_EQ(candidates[0], first);
    EXPECT_EQ(candidates[0].key(), "musicBrainz:0b8f4b6a-6c1e-4a53-9d4e-1f2a3b4c5d6e");

    // A score in text, a null label name skipped, counted formats, an empty barcode.
    const MetadataCandidate &second = candidates[1];
    EXPECT_EQ(second.score, 0.87);
    EXPECT_EQ(second.label, "Harbour Records");
    EXPECT_EQ(second.catalogNumber, "HRCD 1001");
    EXPECT_EQ(second.formatText, QString::fromUtf8("2×CD + DVD-Video"));
    EXPECT_EQ(second.mediaType, MediaType::cd);
    // The first medium decides the media type, CD, while the format looks at all of them: two CDs
    // and a DVD make three discs, hence multiCd and not doubleCd.
    EXPECT_EQ(second.format, ReleaseFormat::multiCd) << "three media";
    EXPECT_TRUE(second.barcodes.isEmpty());

    // The id is the one thing a candidate cannot do without, so its absence throws. An unreadable
    // score only drops the hit to 0.0.
    Json noId = answer["releases"][0];
    noId.erase("id");
    EXPECT_THROW(MusicBrainzProvider::candidateFromSearch(noId, coverArt), FormatException);
    Json noScore = answer["releases"][0];
    noScore["score"] = "high";
    EXPECT_EQ(MusicBrainzProvider::candidateFromSearch(noScore, coverArt).score, 0.0);
}

// Covers how the list of media and the release group's primary type together decide medium, format
// and summary text.
TEST(MusicBrainzMappingTest, MediaGiveMediumFormatAndSummary)
{
    struct Case {
        const char *name;
        const char *media;
        const char *primaryType;
        std::optional<MediaType> medium;
        std::optional<ReleaseFormat> format;
        const char *summary;
    };
    using M = MediaType;
    using F = ReleaseFormat;
    // Equal formats are counted in the summary, so two 12-inch records give a double LP and "2×12"
    // Vinyl". A disc of an unknown kind falls back to CD. A cassette has no medium or format here
    // but keeps its text, and the type EP turns plain "Vinyl" into vinylEp.
    const QList<Case> cases{
        {"two 12-inch records of an album", R"([{"format": "12\" Vinyl"}, {"format": "12\" Vinyl"}])", "Album",
         M::vinyl, F::doubleLp, "2×12\" Vinyl"},
        {"a 7-inch single", R"([{"format": "7\" Vinyl"}])", "Single", M::vinyl, F::inch7, "7\" Vinyl"},
        {"an enhanced CD", R"([{"format": "Enhanced CD"}])", "Album", M::cd, F::cd, "Enhanced CD"},
        {"a disc of another kind", R"([{"format": "Blu-ray Disc"}])", nullptr, M::cd, F::cd, "Blu-ray Disc"},
        {"a cassette", R"([{"format": "Cassette"}])", "Album", std::nullopt, std::nullopt, "Cassette"},
        {"media without formats", R"([{}, {"format": null}])", "Album", std::nullopt, std::nullopt, ""},
        {"an EP", R"([{"format": "Vinyl"}])", "EP", M::vinyl, F::vinylEp, "Vinyl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json release = Json::parse(R"({"id": "x"})");
        release["media"] = Json::parse(c.media);
        // A null type leaves the release group out completely, so that case also covers a hit
        // without one.
        if (c.primaryType)
            release["release-group"] = Json{{"id", "g"}, {"primary-type", c.primaryType}};
        const MetadataCandidate candidate = MusicBrainzProvider::candidateFromSearch(release, coverArt);
        EXPECT_EQ(candidate.mediaType, c.medium);
        EXPECT_EQ(candidate.format, c.format);
        // An unset text and an empty one count as the same here, which lets media without formats
        // expect "".
        EXPECT_EQ(candidate.formatText.value_or(QString()), QString::fromUtf8(c.summary));
    }
}

TEST(MusicBrainzMappingTest, ALookupBecomesAWholeRelease)
{
    MetadataRelease expected;
    expected.source = MetadataSource::musicBrainz;
    expected.id = mbid;
    expected.title = "Night Ferry";
    expected.artists = {{"The Lanterns", "Lanterns, The", "", std::nullopt, "6a1d2c3b-0000-4000-8000-000000000111"}};
    // The year of this edition; the original year, 1977, comes from the release group and
    // disappears along with it in the edge cases.
    expected.year = 1990;
    expected.originalYear = 1977;
    expected.label = "Harbour Records";
    expected.catalogNumber = "HRCD 1001";
    expected.country = "XE";
    expected.barcode = "5012345678900";
    expected.mediaType = MediaType::cd;
    expected.format = ReleaseFormat::doubleCd;
    expected.discCount = 2;
    expected.formatDetails = QString::fromUtf8("2×CD");
    expected.genres = {"Soundtrack"};
    // With two media a position is the medium's number, a hyphen and the track's number, so "2-1"
    // opens the second disc. Lengths are whole seconds, and an unknown length stays unset.
    expected.tracks = {{"1-1", "Harbour Lights", 216, std::nullopt},
                       {"1-2", "Ebb", 130, "The Lanterns feat. Mara Quell"},
                       {"2-1", "Flow", std::nullopt, std::nullopt},
                       {"2-2", "Lantern Song", std::nullopt, std::nullopt}};
    expected.coverUrl = "https://art.example/release/" + mbid + "/front-500";
    expected.thumbnailUrl = "https://art.example/release/" + mbid + "/front-250";
    expected.mbReleaseId = mbid;
    expected.mbReleaseGroupId = "9e8d7c6b-0000-4000-8000-0000000000a1";
    EXPECT_EQ(convert(releaseFixture()), expected);
}

TEST(MusicBrainzMappingTest, LookupEdgeCases)
{
    // change edits a fresh copy of the fixture before the conversion, and check then looks only at
    // the fields that the edit should affect.
    struct Case {
        const char *name;
        std::function<void(Json &)> change;
        std::function<void(const MetadataRelease &)> check;
    };
    const QList<Case> cases{
        {"one medium keeps plain numbers and vinyl sides", [](Json &r) {
             // With a single medium the prefix is dropped: "3" stays "3" and does not become
             // "1-3".
             r["media"] = Json::parse(R"([{"position": 1, "format": "12\" Vinyl", "tracks": [
                 {"number": "A1", "title": "a"}, {"number": "B1", "title": "b"}, {"number": "3", "title": "c"}]}])");
         },
         [](const MetadataRelease &m) {
             QStringList positions;
             for (const TrackInfo &t : m.tracks)
                 positions.append(t.position);
             EXPECT_EQ(positions, (QStringList{"A1", "B1", "3"}));
             EXPECT_EQ(m.mediaType, MediaType::vinyl);
             EXPECT_EQ(m.format, ReleaseFormat::lp);
         }},
        {"sides of the second record keep their letters", [](Json &r) {
             // The first disc has two tracks, so this one lands at index 2 of the flat list. A
             // number with a side letter is already unique across records and gets no "2-" prefix.
             r["media"][1]["tracks"][0]["number"] = "C1";
         },
         [](const MetadataRelease &m) { EXPECT_EQ(m.tracks[2].position, "C1"); }},
        {"no cover art", [](Json &r) { r["cover-art-archive"]["front"] = false; },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.coverUrl, std::nullopt);
             EXPECT_EQ(m.thumbnailUrl, std::nullopt);
             EXPECT_EQ(m.backCoverUrl, std::nullopt);
         }},
        {"a back cover", [](Json &r) { r["cover-art-archive"]["back"] = true; },
         [](const MetadataRelease &m) { EXPECT_EQ(m.backCoverUrl, "https://art.example/release/" + mbid + "/back-500"); }},
        {"no media", [](Json &r) { r.erase("media"); },
         [](const MetadataRelease &m) {
             // A lookup without media falls back to one vinyl LP, unlike a search hit without
             // formats, where medium and format stay unset.
             EXPECT_EQ(m.mediaType, MediaType::vinyl);
             EXPECT_EQ(m.format, ReleaseFormat::lp);
             EXPECT_EQ(m.discCount, 1);
             EXPECT_EQ(m.formatDetails, std::nullopt);
             EXPECT_TRUE(m.tracks.isEmpty());
         }},
        {"no release group", [](Json &r) { r.erase("release-group"); },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.originalYear, std::nullopt);
             EXPECT_EQ(m.mbReleaseGroupId, std::nullopt);
             EXPECT_TRUE(m.genres.isEmpty());
         }},
        {"no date, no barcode text", [](Json &r) { r.erase("date"); r["barcode"] = ""; },
         [](const MetadataRelease &m) {
             // The year depends on the date alone, and an empty barcode text is treated like a
             // missing one.
             EXPECT_EQ(m.year, std::nullopt);
             EXPECT_EQ(m.barcode, std::nullopt);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Json release = releaseFixture();
        c.change(release);
        c.check(convert(release));
    }
    // Wrong types are errors, not gaps: a numeric id is not converted to text, and tracks given as
    // text throw, whereas absent media simply give an empty track list.
    Json numericId = releaseFixture();
    numericId["id"] = 7;
    EXPECT_THROW(convert(numericId), FormatException);
    Json textTracks = releaseFixture();
    textTracks["media"][0]["tracks"] = "1";
    EXPECT_THROW(convert(textTracks), FormatException);
}
