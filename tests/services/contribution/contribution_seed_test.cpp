/*
 * Checks how an edition becomes the ordered name and value pairs that prefill a new MusicBrainz
 * release, how country texts become codes, and how the address the browser returns to is
 * recognised and read. Small builders make an edition in memory, releaseSeed turns it into pairs,
 * and fieldsStarting or valueOf picks out what a test compares. Whole lists are compared where the
 * order of fields matters, single values elsewhere. The tests share no state and need neither
 * database nor network.
 */
#include "data/repositories/edition_detail.h"
#include "services/contribution/contribution_seed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quorvale {
namespace {

using Fields = ReleaseSeed;

// Sets a display artist but no artist rows, tracks, year, label or country, so a test adds just
// the parts it is about.
EditionDetail edition(const QString &media = QStringLiteral("vinyl"), const QString &format = QStringLiteral("lp"))
{
    EditionDetail detail;
    detail.edition.id = QStringLiteral("e1");
    detail.edition.mediaType = media;
    detail.edition.format = format;
    detail.release.title = QStringLiteral("Night Ferry");
    detail.release.artistDisplay = QStringLiteral("Harbour Lights");
    return detail;
}

// Omitted seconds and artist stay absent, which is a different input from the 0 and the blank text
// that a test below passes on purpose.
TrackRow track(const QString &position, const QString &title, std::optional<qint64> seconds = std::nullopt,
               std::optional<QString> artist = std::nullopt)
{
    TrackRow row;
    row.position = position;
    row.title = title;
    row.durationSec = seconds;
    row.artist = std::move(artist);
    return row;
}

// A QString() passed as mbid is present but empty, while leaving it out gives no value at all. The
// artist test uses both.
ArtistRow artist(const QString &name, std::optional<QString> mbid = std::nullopt)
{
    ArtistRow row;
    row.name = name;
    row.mbid = std::move(mbid);
    return row;
}

// The fields whose names start with the prefix, in order.
Fields fieldsStarting(const Fields &seed, const QString &prefix)
{
    Fields found;
    for (const auto &field : seed)
        if (field.first.startsWith(prefix))
            found.append(field);
    return found;
}

// No value means the field is missing from the seed, which differs from a field with an empty
// text. If a name occurred twice, the first would be returned.
std::optional<QString> valueOf(const Fields &seed, const QString &name)
{
    for (const auto &field : seed)
        if (field.first == name)
            return field.second;
    return std::nullopt;
}

using P = std::pair<QString, QString>;

TEST(ReleaseSeed, TheReleaseFieldsComeFirstInTheirOrderAndAbsentValuesAddNothing)
{
    EditionDetail detail = edition();
    detail.edition.year = 1975;
    detail.edition.country = QStringLiteral("Deutschland");
    detail.edition.label = QStringLiteral("  Amiga ");
    detail.edition.catalogNumber = QStringLiteral(" 8 55 123 ");
    detail.edition.barcode = QStringLiteral("4 006381 33393 1");
    const Fields seed = releaseSeed(detail);
    // The names are collected apart from the values so that the order of the whole seed can be
    // compared in one step.
    QStringList names;
    for (const auto &field : seed)
        names.append(field.first);
    // Name and catalogue number share index 0 because they describe one label, just as year and
    // country describe one release event.
    EXPECT_EQ(names, (QStringList{"name", "status", "type", "edit_note", "redirect_uri",
                                  "artist_credit.names.0.name", "artist_credit.names.0.artist.name",
                                  "events.0.date.year", "events.0.country", "labels.0.name",
                                  "labels.0.catalog_number", "barcode"}));
    EXPECT_EQ(valueOf(seed, "name"), "Night Ferry");
    EXPECT_EQ(valueOf(seed, "status"), "official");
    EXPECT_EQ(valueOf(seed, "type"), "album");
    EXPECT_EQ(valueOf(seed, "redirect_uri"), "http://127.0.0.1:47615/quorvale-release");
    // Without artist rows the display artist becomes the one credit, used both as the credited
    // name and as the artist's name.
    EXPECT_EQ(valueOf(seed, "artist_credit.names.0.name"), "Harbour Lights");
    EXPECT_EQ(valueOf(seed, "events.0.date.year"), "1975");
    EXPECT_EQ(valueOf(seed, "events.0.country"), "DE");
    EXPECT_EQ(valueOf(seed, "labels.0.name"), "Amiga");
    // Blanks around a catalogue number are cut but those inside stay, unlike in the barcode: " 8
    // 55 123 " becomes "8 55 123".
    EXPECT_EQ(valueOf(seed, "labels.0.catalog_number"), "8 55 123");
    // Blanks between the digit groups are not part of the code.
    EXPECT_EQ(valueOf(seed, "barcode"), "4006381333931");

    EditionDetail bare = edition();
    bare.release.artistDisplay.clear();
    bare.edition.label = QStringLiteral("   ");
    bare.edition.country = QStringLiteral("Atlantis");
    // What remains is name, status, type, edit_note and redirect_uri. The emptied artist, the
    // blank label and the unknown country leave no field behind, not even an empty one.
    EXPECT_EQ(releaseSeed(bare).size(), 5);
}

TEST(ReleaseSeed, ThreeArtistsAreJoinedByCommaThenAmpersandAndKeepTheirIds)
{
    EditionDetail detail = edition();
    // An empty id and a missing id are treated alike: neither Bo nor Cy gets an mbid field. The
    // rows also take precedence over the display artist set by edition().
    detail.artists = {artist("Ann", QStringLiteral("11111111-1111-1111-1111-111111111111")), artist("Bo", QString()),
                      artist("Cy")};
    // A join phrase belongs to the name before it, so the last artist has none. Read in sequence
    // the credit is "Ann, Bo & Cy".
    EXPECT_EQ(fieldsStarting(releaseSeed(detail), "artist_credit."),
              (Fields{P{"artist_credit.names.0.name", "Ann"}, P{"artist_credit.names.0.artist.name", "Ann"},
                      P{"artist_credit.names.0.mbid", "11111111-1111-1111-1111-111111111111"},
                      P{"artist_credit.names.0.join_phrase", ", "}, P{"artist_credit.names.1.name", "Bo"},
                      P{"artist_credit.names.1.artist.name", "Bo"}, P{"artist_credit.names.1.join_phrase", " & "},
                      P{"artist_credit.names.2.name", "Cy"}, P{"artist_credit.names.2.artist.name", "Cy"}}));
}

TEST(ReleaseSeed, TypesAndMediumFormatsFollowTheEditionsFormat)
{
    struct Case {
        QString media, format, type, medium;
    };
    // Release type and medium format are derived separately. An inch10 names a size but stays an
    // album, while a vinylEp is an ep whose size is unknown, so its medium is plain "Vinyl".
    const QList<Case> cases{
        {"vinyl", "lp", "album", "12\" Vinyl"},       {"vinyl", "doubleLp", "album", "12\" Vinyl"},
        {"vinyl", "inch7", "single", "7\" Vinyl"},    {"vinyl", "vinylSingle", "single", "7\" Vinyl"},
        {"vinyl", "inch10", "album", "10\" Vinyl"},   {"vinyl", "vinylEp", "ep", "Vinyl"},
        {"vinyl", "vinylBox", "album", "Vinyl"},      {"cd", "cd", "album", "CD"},
        {"cd", "cdSingle", "single", "CD"},
    };
    for (const Case &c : cases) {
        EditionDetail detail = edition(c.media, c.format);
        // A medium exists only when there is a track to put on it, so without this one the format
        // field would be missing.
        detail.tracks = {track("1", "One")};
        const Fields seed = releaseSeed(detail);
        // The format is printed on failure because the loop would otherwise not tell which case
        // broke.
        EXPECT_EQ(valueOf(seed, "type"), c.type) << c.format.toStdString();
        EXPECT_EQ(valueOf(seed, "mediums.0.format"), c.medium) << c.format.toStdString();
    }
}

TEST(ReleaseSeed, VinylSidesBecomeRecordsAndDiscPositionsBecomeMediums)
{
    EditionDetail vinyl = edition();
    // Two sides make one record: A and B go to medium 0, C and D to medium 1. The lower-case "a2"
    // still counts as side A.
    vinyl.tracks = {track("A1", "a1"), track("a2", "a2"), track("B1", "b1"), track("C1", "c1"), track(" D2 ", "d2")};
    // Track numbers within a medium run on across its sides, so B1 is track 2, and start again at
    // 0 with C1. The position is passed on as written apart from outer blanks: "a2" stays lower
    // case, " D2 " becomes "D2". The formats follow after the tracks of all mediums.
    EXPECT_EQ(fieldsStarting(releaseSeed(vinyl), "mediums."),
              (Fields{P{"mediums.0.track.0.name", "a1"}, P{"mediums.0.track.0.number", "A1"},
                      P{"mediums.0.track.1.name", "a2"}, P{"mediums.0.track.1.number", "a2"},
                      P{"mediums.0.track.2.name", "b1"}, P{"mediums.0.track.2.number", "B1"},
                      P{"mediums.1.track.0.name", "c1"}, P{"mediums.1.track.0.number", "C1"},
                      P{"mediums.1.track.1.name", "d2"}, P{"mediums.1.track.1.number", "D2"},
                      P{"mediums.0.format", "12\" Vinyl"}, P{"mediums.1.format", "12\" Vinyl"}}));

    EditionDetail cd = edition("cd", "doubleCd");
    // The number before the dash or the dot is the disc, so "1-01" and "1.02" both belong to the
    // first.
    cd.tracks = {track("1-01", "x"), track("1.02", "y"), track("2-01", "z")};
    const Fields discs = releaseSeed(cd);
    EXPECT_EQ(valueOf(discs, "mediums.0.track.1.name"), "y");
    EXPECT_EQ(valueOf(discs, "mediums.1.track.0.name"), "z");
    EXPECT_EQ(fieldsStarting(discs, "mediums.1.format"), (Fields{P{"mediums.1.format", "CD"}}));

    // Letters mean sides only on vinyl; plain numbers and unknown texts are all on the first disc.
    EditionDetail plain = edition("cd", "cd");
    plain.tracks = {track("1", "x"), track("A", "y"), track("", "z")};
    const Fields one = releaseSeed(plain);
    EXPECT_EQ(valueOf(one, "mediums.0.track.2.name"), "z");
    // An empty position yields no number field, but the track keeps its place and its name.
    EXPECT_FALSE(valueOf(one, "mediums.0.track.2.number"));
    EXPECT_FALSE(valueOf(one, "mediums.1.format"));

    // A third disc without a second is renumbered to follow the first directly.
    EditionDetail gap = edition("cd", "multiCd");
    // The later disc is listed first on purpose: mediums are ordered by disc number, not by first
    // appearance.
    gap.tracks = {track("3-01", "late"), track("1-01", "early")};
    const Fields gapped = releaseSeed(gap);
    EXPECT_EQ(valueOf(gapped, "mediums.1.track.0.name"), "late");
    EXPECT_EQ(valueOf(gapped, "mediums.0.track.0.name"), "early");
}

TEST(ReleaseSeed, LengthsAndTrackArtistsAreAddedOnlyWhereTheyTellSomething)
{
    EditionDetail detail = edition();
    // Three reasons to leave something out: x has the release's own artist, y has a length of 0,
    // and z has an artist made of blanks.
    detail.tracks = {track("A1", "x", 187, QStringLiteral("Harbour Lights")), track("A2", "y", 0, QStringLiteral("  Guest ")),
                     track("A3", "z", 3600, QStringLiteral("  "))};
    // 187 seconds are 3 minutes and 7 seconds, written "3:07" with the seconds padded to two
    // digits. Minutes don't roll over into hours, so 3600 becomes "60:00".
    EXPECT_EQ(fieldsStarting(releaseSeed(detail), "mediums.0.track."),
              (Fields{P{"mediums.0.track.0.name", "x"}, P{"mediums.0.track.0.number", "A1"},
                      P{"mediums.0.track.0.length", "3:07"}, P{"mediums.0.track.1.name", "y"},
                      P{"mediums.0.track.1.number", "A2"},
                      P{"mediums.0.track.1.artist_credit.names.0.name", "Guest"},
                      P{"mediums.0.track.1.artist_credit.names.0.artist.name", "Guest"},
                      P{"mediums.0.track.2.name", "z"}, P{"mediums.0.track.2.number", "A3"},
                      P{"mediums.0.track.2.length", "60:00"}}));
}

TEST(ReleaseSeed, AnEditionWithoutTracksHasNoMediums)
{
    // The format is known here, yet no empty medium is made from it.
    EXPECT_TRUE(fieldsStarting(releaseSeed(edition()), "mediums").isEmpty());
}

TEST(IsoCountry, CodesPassNamesAreLookedUpAndTheRestIsNone)
{
    // Two capital letters pass by their shape, even "QQ", except that "UK" becomes "GB".
    // Lower-case "de" is neither a code nor a known name and gives none, whereas names such as
    // "usa" and "DEUTSCHLAND" are found in any case. West Germany falls under DE, while the GDR
    // and the USSR have codes of their own. A present but empty text gives none, like an absent
    // one.
    const QList<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {std::nullopt, std::nullopt},
        {QStringLiteral("UK"), QStringLiteral("GB")},
        {QStringLiteral(" FR "), QStringLiteral("FR")},
        {QStringLiteral("QQ"), QStringLiteral("QQ")},
        {QStringLiteral("de"), std::nullopt},
        {QStringLiteral("Deutschland"), QStringLiteral("DE")},
        {QStringLiteral("DEUTSCHLAND"), QStringLiteral("DE")},
        {QStringLiteral("West Germany"), QStringLiteral("DE")},
        {QStringLiteral("German Democratic Republic (GDR)"), QStringLiteral("XG")},
        {QStringLiteral("Großbritannien"), QStringLiteral("GB")},
        {QStringLiteral("Österreich"), QStringLiteral("AT")},
        {QStringLiteral("Dänemark"), QStringLiteral("DK")},
        {QStringLiteral("usa"), QStringLiteral("US")},
        {QStringLiteral("Worldwide"), QStringLiteral("XW")},
        {QStringLiteral("Europa"), QStringLiteral("XE")},
        {QStringLiteral("UdSSR"), QStringLiteral("SU")},
        {QStringLiteral("Atlantis"), std::nullopt},
        {QString(), std::nullopt},
    };
    // The check for a value comes before reading the text, since the first case has none to print.
    for (const auto &[text, code] : cases)
        EXPECT_EQ(isoCountry(text), code) << (text ? text->toStdString() : "none");
}

TEST(ContributionRedirect, OnlyALowerCaseReleaseIdOnTheRedirectAddressCounts)
{
    // 36 characters with the dashes, so left(35) below is an id that is one character short.
    const QString id = QStringLiteral("0c5e6a3d-2b1f-4c8e-9d7a-1234567890ab");
    const QString address = QStringLiteral("http://127.0.0.1:47615/quorvale-release");
    EXPECT_TRUE(isContributionRedirect(QUrl(address + "?release_mbid=" + id)));
    // Recognising the address and reading an id from it are separate questions: the bare address
    // is a redirect, but releaseMbidFrom finds no id in it.
    EXPECT_TRUE(isContributionRedirect(QUrl(address)));
    EXPECT_FALSE(isContributionRedirect(QUrl("http://127.0.0.1:47615/other")));
    // The same path on another host doesn't count.
    EXPECT_FALSE(isContributionRedirect(QUrl("https://musicbrainz.org/quorvale-release")));

    // The id may follow other parameters, but it must match as a whole. Capitals are refused
    // rather than lowered, 37 characters aren't cut down to 36, and a "g" fails even though the
    // length is right.
    const QList<std::pair<QString, std::optional<QString>>> cases{
        {address + "?release_mbid=" + id, id},
        {address + "?x=1&release_mbid=" + id, id},
        {address + "?release_mbid=" + id.toUpper(), std::nullopt},
        {address + "?release_mbid=" + id.left(35), std::nullopt},
        {address + "?release_mbid=" + id + "0", std::nullopt},
        {address + "?release_mbid=" + id.left(35) + "g", std::nullopt},
        {address + "?release_mbid=", std::nullopt},
        {address, std::nullopt},
    };
    for (const auto &[url, mbid] : cases)
        EXPECT_EQ(releaseMbidFrom(QUrl(url)), mbid) << url.toStdString();
}

} // namespace
} // namespace quorvale
