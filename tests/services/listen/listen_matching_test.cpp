/*
 * Checks the pure functions behind album and track matching: reducing titles to a comparable core,
 * scoring an album against a query, assigning tracks to wanted lines, and building search links
 * for the streaming services. Most tests walk a table of cases and print the failing case with the
 * result. The expected scores and links are exact, so a change to a weight, a threshold or an
 * encoding rule shows up here and has to be made in the table too.
 */
#include "services/listen/listen_matching.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

// Sets just what the track cases vary; the other fields keep their defaults.
ListenTrack track(const QString &id, const QString &title, std::optional<int> number)
{
    ListenTrack t;
    t.id = id;
    t.title = title;
    t.number = number;
    return t;
}

} // namespace

TEST(ListenMatching, CoreTitlesDropBracketsAndEditionNotes)
{
    // An edition word counts only inside brackets or after a dash with spaces around it. That is
    // why "Remastered Hits" stays whole and "Rock-Edition" merely has its hyphen turned into a
    // space. In "Back - To - Front - Deluxe Version" the rest after the first dash already
    // contains the edition note, so everything from there on goes.
    const struct {
        const char *title;
        const char *core;
    } cases[] = {
        {"Abbey Road (Remastered 2009)", "abbey road"},
        {"Rumours - 2004 Remaster", "rumours"},
        {"Live at Leeds [Deluxe]", "live at leeds"},
        {"Hits – 25th ANNIVERSARY Edition", "hits"},
        // The cut starts at the first dash whose rest names an edition.
        {"Back - To - Front - Deluxe Version", "back"},
        {"Side A - Side B", "side a side b"},
        {"Remastered Hits", "remastered hits"},
        {"Rock-Edition", "rock edition"},
        {"(Untitled)", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(coreTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.core)) << c.title;
}

TEST(ListenMatching, AlbumScoreThresholdsAndBonus)
{
    // The extra 0.05 appears where the album's title equals the wanted one without dropping
    // brackets, which puts a plain edition ahead of a remaster. The row at both limits shares 3 of
    // 5 title words and 1 of 2 artist words; its 0.555 fits 0.55 × 0.6 + 0.45 × 0.5. The next row
    // shares 2 of 5 title words and fails on the title. The last has the same title but shares 1
    // of 3 artist words, and fails on the artist alone.
    const struct {
        const char *queryArtist;
        const char *queryTitle;
        const char *artist;
        const char *title;
        std::optional<double> score;
    } cases[] = {
        {"The Beatles", "Abbey Road", "Beatles", "Abbey Road", 1.05},
        {"The Beatles", "Abbey Road", "The Beatles", "Abbey Road (Remastered 2009)", 1.0},
        // An empty artist accepts anyone with full weight; so does one of blanks only.
        {"", "Abbey Road", "Someone Else", "Abbey Road", 1.05},
        {"   ", "Abbey Road", "Someone Else", "Abbey Road (2019 Mix)", 1.0},
        // Title similarity exactly 0.6 and artist similarity exactly 0.5 both pass.
        {"aa bb", "aa bb cc dd ee", "aa cc", "aa bb cc xx yy", 0.555},
        {"aa bb", "aa bb cc dd ee", "aa cc", "aa bb xx yy zz", std::nullopt},
        {"aa bb cc", "aa bb cc dd ee", "aa xx yy", "aa bb cc dd ee", std::nullopt},
    };
    for (const auto &c : cases) {
        const ListenQuery query{QString::fromUtf8(c.queryArtist), QString::fromUtf8(c.queryTitle), std::nullopt};
        const std::optional<double> score =
            albumMatchScore(query, QString::fromUtf8(c.artist), QString::fromUtf8(c.title));
        // Both sides must agree on whether there is a score before either optional is
        // dereferenced.
        ASSERT_EQ(score.has_value(), c.score.has_value()) << c.queryTitle << " / " << c.title;
        if (score) {
            // The score is computed in binary floating point, so it is compared within a
            // tolerance.
            EXPECT_NEAR(*score, *c.score, 1e-9) << c.queryTitle << " / " << c.title;
        }
    }
}

TEST(ListenMatching, TracksGoOneToOneAndRepriseToTheNearerLine)
{
    const QList<ListenTrack> candidates{
        track("t5", "Theme", 5), track("t2", "Middle Part", 2), track("t1", "Theme", 1),
        track("live", "Intro - Live", 7), track("none", "Outro", std::nullopt),
    };
    const struct {
        const char *name;
        QList<WantedTrack> wanted;
        QHash<int, QString> expected; // line index to track id
    } cases[] = {
        {"reprises", {{"Theme", 1}, {"Middle Part", 2}, {"Theme", 5}}, {{0, "t1"}, {1, "t2"}, {2, "t5"}}},
        {"reprises in reverse line order", {{"Theme", 5}, {"Theme", 1}}, {{0, "t5"}, {1, "t1"}}},
        // One track is never on two lines, however well it fits both.
        {"one track, two lines", {{"Middle Part", 2}, {"Middle Part", 3}}, {{0, "t2"}}},
        {"bracket and dash notes", {{"Intro (Live)", 1}}, {{0, "live"}}},
        {"a track without number", {{"Outro", 9}}, {{0, "none"}}},
        {"a line of notes only", {{"(Hidden Track)", 4}}, {}},
        {"too different", {{"Theme Song Extended", 1}}, {}},
    };
    for (const auto &c : cases) {
        const QMap<int, ListenTrack> matched = matchTracks(c.wanted, candidates);
        QHash<int, QString> ids;
        // Unmatched lines have no key in the result, so comparing whole hashes also catches a
        // match that should not exist.
        for (auto it = matched.begin(); it != matched.end(); ++it)
            ids.insert(it.key(), it->id);
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST(ListenMatching, SearchLinks)
{
    // Links that carry the term as a query parameter write spaces as "+", while Spotify's carries
    // it in the path and needs "%20". There the slash in AC/DC becomes a space, whereas the others
    // escape it as "%2F". The country goes into the Apple Music path in lower case. The double "+"
    // after Blue is its own trailing blank followed by the one before "full album".
    const struct {
        const char *artist;
        const char *title;
        const char *country;
        QStringList uris;
    } cases[] = {
        {"Kraftwerk", "Die Mensch·Maschine", "DE",
         {"https://music.apple.com/de/search?term=Kraftwerk+Die+Mensch%C2%B7Maschine",
          "https://www.youtube.com/results?search_query=Kraftwerk+Die+Mensch%C2%B7Maschine+full+album",
          "https://music.youtube.com/search?q=Kraftwerk+Die+Mensch%C2%B7Maschine",
          "https://open.spotify.com/search/Kraftwerk%20Die%20Mensch%C2%B7Maschine"}},
        // A slash would add a path segment.
        {"AC/DC", "Back in Black", "US",
         {"https://music.apple.com/us/search?term=AC%2FDC+Back+in+Black",
          "https://www.youtube.com/results?search_query=AC%2FDC+Back+in+Black+full+album",
          "https://music.youtube.com/search?q=AC%2FDC+Back+in+Black",
          "https://open.spotify.com/search/AC%20DC%20Back%20in%20Black"}},
        {" ", "", "GB",
         {"https://music.apple.com/gb/search?term=", "https://www.youtube.com/results?search_query=+full+album",
          "https://music.youtube.com/search?q=", "https://open.spotify.com/search/"}},
        // A blank artist is left out; kept parts are used untrimmed.
        {"  ", " Blue ", "FR",
         {"https://music.apple.com/fr/search?term=+Blue+", "https://www.youtube.com/results?search_query=+Blue++full+album",
          "https://music.youtube.com/search?q=+Blue+", "https://open.spotify.com/search/%20Blue%20"}},
    };
    for (const auto &c : cases) {
        const QList<ListenLink> links =
            searchLinks({QString::fromUtf8(c.artist), QString::fromUtf8(c.title), std::nullopt}, c.country);
        QStringList labels;
        QStringList uris;
        for (const ListenLink &link : links) {
            labels << link.label;
            uris << link.uri;
        }
        // The order of the services is part of the result, since the links are compared by
        // position.
        EXPECT_EQ(labels, QStringList({"Apple Music", "YouTube", "YouTube Music", "Spotify"}));
        EXPECT_EQ(uris, c.uris) << c.artist << " / " << c.title;
    }
    // Replacing one host leaves the path and the https scheme unchanged; Spotify is the last link,
    // hence last().
    SearchLinkHosts local;
    local.spotify = "127.0.0.1:8080";
    EXPECT_EQ(searchLinks({"A", "B", std::nullopt}, "US", local).last().uri, "https://127.0.0.1:8080/search/A%20B");
}

TEST(ListenMatching, QueriesAreEqualByAllThreeFields)
{
    const ListenQuery base{"Björk", "Homogenic", std::nullopt};
    EXPECT_EQ(base, (ListenQuery{"Björk", "Homogenic", std::nullopt}));
    // Equal queries must hash alike, or a hash container would keep separate entries for the same
    // search.
    EXPECT_EQ(qHash(base), qHash(ListenQuery{"Björk", "Homogenic", std::nullopt}));
    // An optional that holds a string differs from one that holds none, whatever the string is.
    EXPECT_NE(base, (ListenQuery{"Björk", "Homogenic", QString("")}));
    EXPECT_NE(base, (ListenQuery{"Bjork", "Homogenic", std::nullopt}));
    EXPECT_EQ(base.display(), "Björk – Homogenic");
    EXPECT_EQ((ListenQuery{"", "Homogenic", std::nullopt}).display(), "Homogenic");
    // The display text keeps an artist made of a blank, although the search links leave such an
    // artist out.
    EXPECT_EQ((ListenQuery{" ", "Homogenic", std::nullopt}).display(), "  – Homogenic");
}
