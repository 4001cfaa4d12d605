// The release form's rules: the stored entry as a release, the release built from the fields, the
// year rule, and the track artists an edit keeps.
#include "features/album/release_form.h"
#include "l10n/l10n_lookup.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// A release goes into plain text fields and comes back: formFieldsFrom writes the fields, and
// buildMeta reads them together with the loaded release. A stored edition is first made into such
// a release by metadataFromDetail. What the user can edit is taken from the text, while ids and
// covers have no field and come from the loaded release. The fixtures start from that one release,
// so each case changes only the field it is about. The year is a constant so that the limits of
// the year rule do not move with the clock.
const int thisYear = 2026;

MetadataRelease loadedRelease()
{
    MetadataRelease release;
    release.source = MetadataSource::discogs;
    release.id = QStringLiteral("249504");
    release.title = QStringLiteral("Night Ferry");
    // The first credit carries the joining text and both ids, the second only one id. A rebuilt
    // credit would lose these, so comparing the lists shows whether the loaded credits were really
    // kept.
    release.artists = {ArtistCredit{QStringLiteral("Harbour"), std::nullopt, QStringLiteral(" & "), 11, QStringLiteral("mb-1")},
                       ArtistCredit{QStringLiteral("Lights"), std::nullopt, std::nullopt, 12, std::nullopt}};
    release.formatDetails = QStringLiteral("Gatefold");
    release.coverUrl = QStringLiteral("https://img.example/c.jpg");
    release.thumbnailUrl = QStringLiteral("https://img.example/t.jpg");
    release.backCoverUrl = QStringLiteral("https://img.example/b.jpg");
    release.discogsReleaseId = 249504;
    release.discogsMasterId = 77;
    release.mbReleaseId = QStringLiteral("mb-release");
    release.mbReleaseGroupId = QStringLiteral("mb-group");
    release.pageUrl = QStringLiteral("https://www.discogs.com/release/249504");
    // Both tracks have an artist of their own, which the track text of the form does not show; it
    // can only come back from this release.
    release.tracks = {TrackInfo{QStringLiteral("A1"), QStringLiteral("Intro"), 60, QStringLiteral("Guest")},
                      TrackInfo{QStringLiteral("A2"), QStringLiteral("Harbour"), 200, QStringLiteral("Band")}};
    return release;
}

ReleaseFormFields filledFields()
{
    ReleaseFormFields fields = formFieldsFrom(loadedRelease());
    // The blanks around the title are there on purpose: the built release must have the title
    // trimmed.
    fields.title = QStringLiteral("  Night Ferry ");
    return fields;
}

ArtistRow artist(const QString &name, std::optional<qint64> discogsId, std::optional<QString> mbid)
{
    ArtistRow row;
    row.name = name;
    row.discogsId = discogsId;
    row.mbid = std::move(mbid);
    return row;
}

EditionDetail storedDetail()
{
    EditionDetail detail;
    detail.release.title = QStringLiteral("Night Ferry");
    detail.release.artistDisplay = QStringLiteral("Harbour & Lights");
    detail.release.originalYear = 1969;
    detail.release.genres = {QStringLiteral("Rock")};
    detail.release.styles = {QStringLiteral("Prog Rock")};
    // The master id is filled in so that its absence from the converted release proves something.
    detail.release.discogsMasterId = 77;
    detail.edition.mediaType = QStringLiteral("cd");
    detail.edition.format = QStringLiteral("doubleCd");
    detail.edition.discCount = 2;
    detail.edition.year = 1991;
    detail.edition.label = QStringLiteral("Harvest");
    detail.edition.catalogNumber = QStringLiteral("CDP 7");
    detail.edition.country = QStringLiteral("UK");
    detail.edition.barcode = QStringLiteral("077774");
    detail.edition.formatDetails = QStringLiteral("Remastered");
    detail.edition.discogsReleaseId = 5;
    detail.edition.mbReleaseId = QStringLiteral("mb-5");
    detail.edition.discogsUrl = QStringLiteral("https://www.discogs.com/release/5");
    detail.edition.notes = QStringLiteral("Club edition");
    TrackRow first;
    first.position = QStringLiteral("1-01");
    first.title = QStringLiteral("Intro");
    first.durationSec = 61;
    first.artist = QStringLiteral("Guest");
    TrackRow second;
    second.position = QStringLiteral("1-02");
    second.title = QStringLiteral("Outro");
    detail.tracks = {first, second};
    return detail;
}

} // namespace

TEST(ReleaseForm, MetadataFromDetail)
{
    EditionDetail detail = storedDetail();
    detail.artists = {artist("Harbour", 11, "mb-1"), artist("Lights", std::nullopt, std::nullopt)};
    const MetadataRelease meta = metadataFromDetail(detail);
    // The source is manual even though the edition has catalogue ids and a page address.
    EXPECT_EQ(meta.source, MetadataSource::manual);
    EXPECT_EQ(meta.title, "Night Ferry");
    // Artist rows hold no joining text, so the credits come without one, but the ids are carried
    // over where they exist.
    EXPECT_EQ(meta.artists, (QList<ArtistCredit>{ArtistCredit{"Harbour", std::nullopt, std::nullopt, 11, "mb-1"},
                                                 ArtistCredit{"Lights"}}));
    // Two years are kept apart: 1991 belongs to this edition, 1969 to the release it is an edition
    // of.
    EXPECT_EQ(meta.year, 1991);
    EXPECT_EQ(meta.originalYear, 1969);
    EXPECT_EQ(meta.label, "Harvest");
    EXPECT_EQ(meta.catalogNumber, "CDP 7");
    EXPECT_EQ(meta.country, "UK");
    EXPECT_EQ(meta.barcode, "077774");
    EXPECT_EQ(meta.mediaType, MediaType::cd);
    EXPECT_EQ(meta.format, ReleaseFormat::doubleCd);
    EXPECT_EQ(meta.discCount, 2);
    EXPECT_EQ(meta.formatDetails, "Remastered");
    EXPECT_EQ(meta.genres, QStringList{"Rock"});
    EXPECT_EQ(meta.styles, QStringList{"Prog Rock"});
    EXPECT_EQ(meta.tracks, (QList<TrackInfo>{{"1-01", "Intro", 61, "Guest"}, {"1-02", "Outro", std::nullopt, std::nullopt}}));
    EXPECT_EQ(meta.discogsReleaseId, 5);
    EXPECT_EQ(meta.mbReleaseId, "mb-5");
    EXPECT_EQ(meta.pageUrl, "https://www.discogs.com/release/5");
    EXPECT_EQ(meta.notes, "Club edition");
    // Not carried: catalogue id, covers, master and group ids.
    EXPECT_FALSE(meta.id || meta.coverUrl || meta.thumbnailUrl || meta.backCoverUrl || meta.discogsMasterId ||
                 meta.mbReleaseGroupId);

    struct Case {
        const char *name;
        QString artistLine;
        QList<ArtistCredit> expected;
    };
    // Without artist rows the stored line becomes a single credit and is not split at the "&". An
    // empty line gives an empty list, not a credit without a name.
    for (const Case &c : QList<Case>{{"no artists: the stored line", "Harbour & Lights", {ArtistCredit{"Harbour & Lights"}}},
                                     {"no artists and no line: none", "", {}}}) {
        SCOPED_TRACE(c.name);
        EditionDetail bare = storedDetail();
        bare.release.artistDisplay = c.artistLine;
        EXPECT_EQ(metadataFromDetail(bare).artists, c.expected);
    }
}

TEST(ReleaseForm, FieldsFromARelease)
{
    MetadataRelease release = loadedRelease();
    release.year = 1975;
    release.label = QStringLiteral("Harvest");
    release.genres = {QStringLiteral("Rock"), QStringLiteral("Jazz")};
    release.discCount = 2;
    release.mediaType = MediaType::cd;
    release.format = ReleaseFormat::doubleLp; // a vinyl format on a CD gives way to the CD's first
    const ReleaseFormFields fields = formFieldsFrom(release);
    // Each credit is followed by its own joining text: "Harbour", " & ", "Lights".
    EXPECT_EQ(fields.artist, "Harbour & Lights");
    EXPECT_EQ(fields.pressingYear, "1975");
    // A missing year is an empty field, not a 0 that would then fail the year rule.
    EXPECT_EQ(fields.originalYear, "");
    EXPECT_EQ(fields.label, "Harvest");
    EXPECT_EQ(fields.genres, "Rock, Jazz");
    EXPECT_EQ(fields.discs, "2");
    // Two blanks separate position, title and length; 60 seconds become 1:00 and 200 become 3:20.
    // The track artists are left out of the text.
    EXPECT_EQ(fields.tracks, "A1  Intro  1:00\nA2  Harbour  3:20");
    EXPECT_EQ(fields.medium, MediaType::cd);
    EXPECT_EQ(fields.format, ReleaseFormat::cd);
}

TEST(ReleaseForm, BuildMetaFromTheFields)
{
    struct Case {
        const char *name;
        std::function<void(ReleaseFormFields &)> edit;
        std::function<void(const MetadataRelease &)> check;
    };
    // Each case edits fresh fields and checks the release built from them. Among the disc cases,
    // an empty text and "2x" both fall back to 1, since they hold no readable number, while "0" is
    // a number and is kept as 0.
    const QList<Case> cases{
        {"untouched: loaded ids, covers and credits stay", [](ReleaseFormFields &) {},
         [](const MetadataRelease &m) {
             const MetadataRelease loaded = loadedRelease();
             EXPECT_EQ(m.source, MetadataSource::discogs);
             EXPECT_EQ(m.id, loaded.id);
             EXPECT_EQ(m.title, "Night Ferry");
             // The artist line still reads as the loaded credits would write it, so they are kept
             // whole, with ids and joining text. Any other line is a new name, to which the old
             // ids would no longer belong.
             EXPECT_EQ(m.artists, loaded.artists);
             EXPECT_EQ(m.formatDetails, "Gatefold");
             EXPECT_EQ(m.coverUrl, loaded.coverUrl);
             EXPECT_EQ(m.backCoverUrl, loaded.backCoverUrl);
             // Unlike the two covers, the thumbnail is not carried over, although the loaded
             // release has one.
             EXPECT_FALSE(m.thumbnailUrl);
             EXPECT_EQ(m.discogsMasterId, 77);
             EXPECT_EQ(m.mbReleaseGroupId, "mb-group");
             EXPECT_EQ(m.pageUrl, loaded.pageUrl);
             // The text holds no track artists, so equality here means they were taken back from
             // the loaded tracks.
             EXPECT_EQ(m.tracks, loaded.tracks);
         }},
        {"a changed artist line is one credit without ids", [](ReleaseFormFields &f) { f.artist = " Harbour Lights "; },
         [](const MetadataRelease &m) { EXPECT_EQ(m.artists, QList<ArtistCredit>{ArtistCredit{"Harbour Lights"}}); }},
        {"a blank artist line is no artist", [](ReleaseFormFields &f) { f.artist = "   "; },
         [](const MetadataRelease &m) { EXPECT_TRUE(m.artists.isEmpty()); }},
        {"years: blanks around, empty", [](ReleaseFormFields &f) { f.pressingYear = " 1975 "; f.originalYear = ""; },
         [](const MetadataRelease &m) {
             // The blanks around the number are ignored, just as the year rule accepts them.
             EXPECT_EQ(m.year, 1975);
             EXPECT_FALSE(m.originalYear);
         }},
        {"discs empty", [](ReleaseFormFields &f) { f.discs = ""; }, [](const MetadataRelease &m) { EXPECT_EQ(m.discCount, 1); }},
        {"discs not a number", [](ReleaseFormFields &f) { f.discs = "2x"; }, [](const MetadataRelease &m) { EXPECT_EQ(m.discCount, 1); }},
        {"discs zero", [](ReleaseFormFields &f) { f.discs = "0"; }, [](const MetadataRelease &m) { EXPECT_EQ(m.discCount, 0); }},
        {"genres with an empty entry", [](ReleaseFormFields &f) { f.genres = "Rock, ,Jazz "; f.styles = " , "; },
         [](const MetadataRelease &m) {
             // The list is split at commas, each part is trimmed and blank parts are dropped. A
             // text of commas and blanks therefore gives an empty list.
             EXPECT_EQ(m.genres, (QStringList{"Rock", "Jazz"}));
             EXPECT_TRUE(m.styles.isEmpty());
         }},
        {"blank texts are none", [](ReleaseFormFields &f) { f.label = " "; f.barcode = ""; f.notes = "\n"; f.country = " UK"; },
         [](const MetadataRelease &m) {
             // Blank includes a lone line break, as in the notes here; such texts become absent
             // values instead of empty ones.
             EXPECT_FALSE(m.label || m.barcode || m.notes);
             EXPECT_EQ(m.country, "UK");
         }},
        {"medium and format as chosen; tracks renumbered in the medium's style",
         [](ReleaseFormFields &f) {
             f.medium = MediaType::cd;
             f.format = ReleaseFormat::doubleCd;
             // The second 1 is what marks the start of another disc. Single blanks are enough
             // after a number, and the lengths may be missing.
             f.tracks = "1 One\n2 Two\n1 Three";
         },
         [](const MetadataRelease &m) {
             EXPECT_EQ(m.mediaType, MediaType::cd);
             EXPECT_EQ(m.format, ReleaseFormat::doubleCd);
             // On a CD the position is the disc and a two-digit track number: 1, 2, 1 become 1-01,
             // 1-02 and 2-01.
             EXPECT_EQ(m.tracks, (QList<TrackInfo>{{"1-01", "One", {}, {}}, {"1-02", "Two", {}, {}}, {"2-01", "Three", {}, {}}}));
         }},
        {"track artists stay only where position and title are unchanged",
         [](ReleaseFormFields &f) { f.tracks = "A1  Intro  1:05\nA2  Harbour (Live)  3:20\nA3  Intro"; },
         [](const MetadataRelease &m) {
             // A1 keeps Guest although its length went from 60 to 65 seconds, because length is
             // not compared. A2 has a new title and loses its artist. A3 repeats the title Intro
             // but at another position, so it gets none.
             EXPECT_EQ(m.tracks, (QList<TrackInfo>{{"A1", "Intro", 65, "Guest"},
                                                   {"A2", "Harbour (Live)", 200, std::nullopt},
                                                   {"A3", "Intro", std::nullopt, std::nullopt}}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseFormFields fields = filledFields();
        c.edit(fields);
        // The loaded release is passed unchanged in every case, so a difference in the result
        // comes from the edited field.
        c.check(buildMeta(fields, loadedRelease()));
    }
}

TEST(ReleaseForm, WithoutALoadedReleaseTheFormIsAManualEntry)
{
    ReleaseFormFields fields;
    fields.title = QStringLiteral("Demo");
    // With nothing loaded there is nothing to take ids or credits from, so the result rests on the
    // fields and their defaults: one disc, vinyl, LP.
    const MetadataRelease meta = buildMeta(fields, std::nullopt);
    EXPECT_EQ(meta.source, MetadataSource::manual);
    EXPECT_FALSE(meta.id);
    EXPECT_TRUE(meta.artists.isEmpty());
    EXPECT_EQ(meta.discCount, 1);
    EXPECT_EQ(meta.mediaType, MediaType::vinyl);
    EXPECT_EQ(meta.format, ReleaseFormat::lp);
    EXPECT_TRUE(meta.tracks.isEmpty());
}

TEST(ReleaseForm, YearRule)
{
    struct Case {
        QString text;
        bool valid;
    };
    // The range is 1880 to one year after the given year, so with 2026 the year 2027 passes and
    // 2028 does not. An empty or blank text is valid because a year is optional. Signs and decimal
    // points are refused, and 99999999999, too large for a 32-bit number, must fail instead of
    // wrapping round to some other value.
    const QList<Case> cases{
        {"1879", false}, {"1880", true},        {"2027", true},   {"2028", false}, {" 1975 ", true},
        {"19a5", false}, {"", true},            {"   ", true},    {"1975.0", false}, {"-1975", false},
        {"\t2026\n", true}, {"99999999999", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isValidYear(c.text, thisYear), c.valid) << '"' << c.text.toStdString() << '"';
}

TEST(ReleaseForm, ValidationNamesEachField)
{
    ReleaseFormFields fields;
    // A title of blanks counts as missing, since trimming leaves nothing of it.
    fields.title = QStringLiteral("  ");
    fields.originalYear = QStringLiteral("1879");
    fields.pressingYear = QStringLiteral("1975");
    ReleaseFormErrors errors = validateReleaseForm(fields, thisYear);
    // The expected texts are taken from the current language, so the test holds whichever language
    // is set.
    EXPECT_EQ(errors.title, currentL10n().releaseTitleRequired());
    EXPECT_EQ(errors.originalYear, currentL10n().releaseInvalidYear());
    // A valid field has an empty message, and any() reports whether at least one field has a text.
    EXPECT_EQ(errors.pressingYear, "");
    EXPECT_TRUE(errors.any());
    fields.title = QStringLiteral("T");
    // The year is emptied, not corrected, which also shows that only the title is required.
    fields.originalYear.clear();
    EXPECT_FALSE(validateReleaseForm(fields, thisYear).any());
}

TEST(ReleaseForm, KeptTrackArtistsAreLentOnce)
{
    const QList<TrackInfo> stored{{"1", "Same", {}, "X"}, {"2", "Other", {}, "Y"}};
    // The first two typed tracks are alike, but only one stored track matches them.
    const QList<TrackInfo> typed{{"1", "Same", {}, {}}, {"1", "Same", {}, {}}, {"2", "Other", 5, {}}};
    // A stored track gives its artist to the first match and is then used up, so the second "Same"
    // stays without one. "Other" gets Y and keeps its typed length of 5, since only the artist is
    // taken from the stored track.
    EXPECT_EQ(keepTrackArtists(typed, stored),
              (QList<TrackInfo>{{"1", "Same", {}, "X"}, {"1", "Same", {}, {}}, {"2", "Other", 5, "Y"}}));
}
