/*
 * Checks combineTrackSources, which matches a record's track lines against a library album and an
 * online album, and streaming_service::link, which builds search addresses. A line takes a
 * playable library track if one matches and otherwise falls back to an online preview; the matches
 * then decide the summary and whether a warning about the tracklist appears. The helpers build
 * records and albums from plain title lists and flatten the matches to short strings, so that a
 * case stays small.
 */
#include "services/listen/track_sources.h"

#include "l10n/l10n_lookup.h"
#include "services/listen/streaming_service.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace quorvale;

namespace {

class TrackSourcesTest : public ::testing::Test {
protected:
    // The summary and mismatch texts are compared word for word, so the language is fixed before
    // each test.
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
};

QList<RecordTrack> lines(const QStringList &titles)
{
    QList<RecordTrack> tracks;
    for (qsizetype i = 0; i < titles.size(); ++i)
        tracks.append({QString::number(i + 1), titles[i], std::nullopt, std::nullopt});
    return tracks;
}

// An album whose tracks have the titles given, numbered from 1; "-" marks a track that cannot play
// (no preview online, not playable in the library).
ListenAlbum album(ListenSource source, const QString &title, const QStringList &titles)
{
    ListenAlbum result;
    result.source = source;
    result.id = title;
    result.title = title;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        ListenTrack track;
        QString name = titles[i];
        const bool usable = !name.startsWith(u'-');
        // The mark is cut off so that the title itself would still match; a missing match is then
        // due to the track being unusable, not to its name.
        if (!usable)
            name.remove(0, 1);
        track.id = (source == ListenSource::musicLibrary ? QStringLiteral("lib-") : QStringLiteral("web-")) +
                   QString::number(i + 1);
        track.title = name;
        track.number = int(i + 1);
        if (source == ListenSource::appleMusic && usable)
            track.previewUrl = QStringLiteral("https://audio.example/%1.m4a").arg(i + 1);
        // An unusable track differs by source: online it lacks an address but still counts as
        // playable, in the library it has playable set to false.
        track.playable = source == ListenSource::appleMusic || usable;
        result.tracks.append(track);
    }
    return result;
}

// "index:trackId" of every matched line.
QStringList matches(const TrackSources &sources)
{
    // Keys are lines counted from 0 while ids count from 1, so the first line matched to the first
    // library track reads "0:lib-1". A line without a match has no entry.
    QStringList list;
    for (auto it = sources.byIndex.cbegin(); it != sources.byIndex.cend(); ++it)
        list.append(QString::number(it.key()) + u':' + it->track.id);
    return list;
}

const QStringList four{"Harbour Lights", "Low Water", "Tide Tables", "Last Ferry"};

} // namespace

TEST_F(TrackSourcesTest, LibraryTracksWinLineByLineAndFewMatchesRaiseTheWarning)
{
    struct Case {
        const char *name;
        QStringList record;
        std::optional<ListenAlbum> library;
        std::optional<ListenAlbum> online;
        QStringList matched;
        QString summary;
        std::optional<QString> mismatch;
    };
    // The two albums carry different titles, so a warning text shows which one it names.
    const auto library = [](const QStringList &titles) {
        return std::optional(album(ListenSource::musicLibrary, QStringLiteral("Harbour Lights"), titles));
    };
    const auto online = [](const QStringList &titles) {
        return std::optional(album(ListenSource::appleMusic, QStringLiteral("Harbour Lights (Deluxe)"), titles));
    };
    // The warning needs an album, at least three lines, and fewer than half of them matched. One
    // match of three warns because 2 < 3, two of four does not because 4 = 4, and none of two
    // stays silent because the record is too short. Matches from both sources are added first: one
    // from the library and one from online make two of four.
    const QList<Case> cases{
        {"nothing found", four, std::nullopt, std::nullopt, {}, "No preview found", std::nullopt},
        {"the library wins a line both sources match", four, library({"Harbour Lights", "Low Water", "x", "y"}),
         online(four), {"0:lib-1", "1:lib-2", "2:web-3", "3:web-4"}, "From your library and Apple Music (30 s)",
         std::nullopt},
        {"a preview matched only where the library also matches names the library alone", four, library(four),
         online(four), {"0:lib-1", "1:lib-2", "2:lib-3", "3:lib-4"}, "From your library", std::nullopt},
        {"previews only, one without an address", four, std::nullopt, online({"Harbour Lights", "-Low Water"}),
         {"0:web-1"}, "From Apple Music (30 s)",
         "Only 1 of 4 tracks match “Harbour Lights (Deluxe)” (Apple Music). Is this entry’s tracklist correct?"},
        {"library tracks that cannot play match nothing", {"Harbour Lights", "Low Water", "Tide Tables"},
         library({"-Harbour Lights", "-Low Water", "-Tide Tables"}), std::nullopt, {}, "No preview found",
         "Only 0 of 3 tracks match “Harbour Lights” (Library). Is this entry’s tracklist correct?"},
        {"two lines never warn", {"Harbour Lights", "Low Water"}, library({"x"}), std::nullopt, {},
         "No preview found", std::nullopt},
        {"three lines, one match: 2 × 1 < 3", {"Harbour Lights", "Low Water", "Tide Tables"},
         library({"Harbour Lights"}), std::nullopt, {"0:lib-1"}, "From your library",
         "Only 1 of 3 tracks match “Harbour Lights” (Library). Is this entry’s tracklist correct?"},
        {"four lines, two matches: 2 × 2 = 4", four, library({"Harbour Lights", "Low Water"}), std::nullopt,
         {"0:lib-1", "1:lib-2"}, "From your library", std::nullopt},
        {"matches of both sources count together; the library is the reference", four, library({"Harbour Lights"}),
         online({"x", "Low Water"}), {"0:lib-1", "1:web-2"}, "From your library and Apple Music (30 s)",
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TrackSources sources = combineTrackSources(lines(c.record), c.library, c.online, {});
        EXPECT_EQ(matches(sources), c.matched);
        // The summary names the sources of the tracks used, so an online album whose matches all
        // lose to the library is left out.
        EXPECT_EQ(sources.summary(), c.summary);
        EXPECT_EQ(sources.mismatch, c.mismatch);
        // Both albums are handed on unchanged, even when none of their tracks matched.
        EXPECT_EQ(sources.library, c.library);
        EXPECT_EQ(sources.online, c.online);
        EXPECT_EQ(sources.notes, std::nullopt);
    }
}

TEST_F(TrackSourcesTest, TheSearchesErrorsBecomeOneNotePerLine)
{
    EXPECT_EQ(combineTrackSources(lines(four), std::nullopt, std::nullopt,
                                  {"Library: cannot read", "Online search failed: busy"})
                  .notes,
              "Library: cannot read\nOnline search failed: busy");
    EXPECT_EQ(combineTrackSources({}, std::nullopt, std::nullopt, {}), TrackSources())
        << "an empty tracklist combines to the empty value";
}

TEST(StreamingServiceLink, EachServiceSearchesForArtistAndTitle)
{
    struct Case {
        const char *name;
        StreamingService service;
        ListenQuery query;
        std::optional<QString> appleMusicUrl;
        QString address;
    };
    // The slash and the ampersand have a meaning in addresses, so they show whether the text is
    // escaped for a query or for a path.
    const ListenQuery query{"AC/DC", "Back in Black & Blue", std::nullopt};
    const ListenQuery blankArtist{"  ", "Back in Black", std::nullopt};
    const QString albumPage = QStringLiteral("https://music.example/de/album/back-in-black/574050396");
    // In a query, "AC/DC" becomes AC%2FDC, blanks become + and the ampersand becomes %26. In a
    // path, the slash turns into a blank before encoding, which gives AC%20DC, and the ampersand
    // stays as it is. One spotify case is given the album page too and still expects a search.
    const QList<Case> cases{
        {"the store without an album page searches its storefront", StreamingService::appleMusic, query, std::nullopt,
         "https://music.apple.com/de/search?term=AC%2FDC+Back+in+Black+%26+Blue"},
        {"an empty album page counts as none", StreamingService::appleMusic, query, QString(),
         "https://music.apple.com/de/search?term=AC%2FDC+Back+in+Black+%26+Blue"},
        {"the store opens the album page the preview search found", StreamingService::appleMusic, query, albumPage,
         albumPage},
        {"a slash becomes a blank in a path", StreamingService::spotify, query, albumPage,
         "https://open.spotify.com/search/AC%20DC%20Back%20in%20Black%20&%20Blue"},
        {"the same for the other store", StreamingService::amazonMusic, query, std::nullopt,
         "https://music.amazon.com/search/AC%20DC%20Back%20in%20Black%20&%20Blue"},
        {"the video service's music search", StreamingService::youtubeMusic, query, std::nullopt,
         "https://music.youtube.com/search?q=AC%2FDC+Back+in+Black+%26+Blue"},
        {"a blank artist searches for the title alone", StreamingService::youtubeMusic, blankArtist, std::nullopt,
         "https://music.youtube.com/search?q=Back+in+Black"},
        {"a blank artist in a path", StreamingService::spotify, blankArtist, std::nullopt,
         "https://open.spotify.com/search/Back%20in%20Black"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The country is passed as "DE" but appears in lower case in the store's path.
        EXPECT_EQ(streaming_service::link(c.service, c.query, c.appleMusicUrl, QStringLiteral("DE")), c.address);
    }
    SearchLinkHosts local;
    // Replaces one host and leaves the others at their defaults. The host may include a port; the
    // scheme and the path stay the same.
    local.spotify = QStringLiteral("127.0.0.1:8080");
    EXPECT_EQ(streaming_service::link(StreamingService::spotify, blankArtist, std::nullopt, "DE", local),
              "https://127.0.0.1:8080/search/Back%20in%20Black")
        << "the hosts are the caller's";
}
