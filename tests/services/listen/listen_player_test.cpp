/*
 * Plays tracks on a ListenPlayer backed by a fake music library and a fake preview output, then
 * checks the state it shows and the calls it makes. Both fakes write to one shared log, so a stop
 * sent to one and a play sent to the other can be compared in order. Plays can be held and
 * released by index to make answers arrive late, and sendHostEvent imitates playback that moves on
 * by itself.
 */
#include "channel/plugin_registry.h"
#include "l10n/l10n_lookup.h"
#include "services/listen/listen_player.h"

#include "fake_listening.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;
using test::sendHostEvent;

namespace {

ListenTrack libraryTrack(const QString &id)
{
    return {id, "Track " + id, 1, 1, 1000, std::nullopt, true};
}

ListenTrack previewTrack(const QString &id, std::optional<QString> url)
{
    return {id, "Preview " + id, 1, 1, 30000, std::move(url), true};
}

const ListenAlbum kLibraryAlbum{ListenSource::musicLibrary, "lib", "Album", "Artist", {}, {}, {}, false};
const ListenAlbum kOnlineAlbum{ListenSource::appleMusic, "web", "Album", "Artist", {}, {}, {}, true};

ListenPlayback playing(ListenSource source, const QString &album, const QString &track)
{
    return {source, album, track, true, false, std::nullopt};
}

class ListenPlayerTest : public ::testing::Test {
protected:
    // GoogleTest runs this before the fixture's members are destroyed, so the process-wide
    // registry is emptied while the player still exists, and the next test starts with an empty
    // one.
    void TearDown() override { PluginRegistry::instance().clear(); }

    // Declared first because members are initialised in declaration order: both fakes take the
    // log, and the player takes both fakes.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<test::FakeMusicLibrary> library = std::make_shared<test::FakeMusicLibrary>(log);
    std::shared_ptr<test::FakePreviewAudio> previews = std::make_shared<test::FakePreviewAudio>(log);
    ListenPlayer player{library, previews};
};

} // namespace

TEST_F(ListenPlayerTest, TwoQuickPlaysShowOnlyTheSecond)
{
    library->holdPlays = true;
    auto first = player.play(kLibraryAlbum, libraryTrack("1"));
    auto second = player.play(kLibraryAlbum, libraryTrack("2"));
    ASSERT_EQ(library->heldPlays.size(), 2);

    // Index 1 is the second play, so the newer request is answered while the older one still
    // waits.
    library->answerPlay(1, LibraryPlayback::musicApp);
    await(std::move(second));
    ListenPlayback expected = playing(ListenSource::musicLibrary, "lib", "2");
    expected.inMusicApp = true;
    EXPECT_EQ(player.state(), expected);

    // The overtaken play fails late: neither its error nor its track shows.
    library->failPlay(0, "Titel nicht in der Mediathek");
    await(std::move(first));
    EXPECT_EQ(player.state(), expected);
    // Both requests reached the library, with no stop between them: the first had not been
    // answered when the second came.
    EXPECT_EQ(*log, QStringList({"play lib/1", "play lib/2"}));
}

TEST_F(ListenPlayerTest, FailuresBecomeTheErrorOfAnIdlePlayer)
{
    library->holdPlays = true;
    auto attempt = player.play(kLibraryAlbum, libraryTrack("1"));
    library->failPlay(0, "Titel nicht in der Mediathek");
    await(std::move(attempt));
    // A failure clears source, album and track as well, so the error text is all that is left to
    // show.
    EXPECT_EQ(player.state(), (ListenPlayback{{}, {}, {}, false, false,
                                              currentL10n().appPlaybackFailed("Titel nicht in der Mediathek")}));

    previews->fail = true;
    await(player.play(kOnlineAlbum, previewTrack("p", "https://previews.test/p.m4a")));
    EXPECT_EQ(player.state().error, currentL10n().appPlaybackFailed("url fehlt"));
    EXPECT_FALSE(player.state().source);
}

TEST_F(ListenPlayerTest, ALibraryPlayStopsThePreviewFirst)
{
    await(player.play(kOnlineAlbum, previewTrack("p", "https://previews.test/p.m4a")));
    EXPECT_EQ(player.state(), playing(ListenSource::appleMusic, "web", "p"));
    await(player.play(kLibraryAlbum, libraryTrack("1")));
    EXPECT_EQ(player.state(), playing(ListenSource::musicLibrary, "lib", "1"));
    // And a preview stops the library track.
    await(player.play(kOnlineAlbum, previewTrack("q", "https://previews.test/q.m4a")));
    // The side being left is stopped before the other starts: previewStop precedes "play lib/1",
    // and stop precedes the second previewPlay.
    EXPECT_EQ(*log, QStringList({"previewPlay https://previews.test/p.m4a", "previewStop", "play lib/1", "stop",
                                 "previewPlay https://previews.test/q.m4a"}));

    // A track without a preview address leaves the player idle after stopping what played.
    await(player.play(kOnlineAlbum, previewTrack("r", std::nullopt)));
    EXPECT_EQ(player.state(), ListenPlayback());
    EXPECT_EQ(log->last(), "previewStop");
}

TEST_F(ListenPlayerTest, HostEventsCountOnlyForTheirSource)
{
    await(player.play(kLibraryAlbum, libraryTrack("1")));
    // The in-app player moved on, then ended the album.
    sendHostEvent("playback", {{"trackId", "2"}, {"playing", true}});
    EXPECT_EQ(player.state(), playing(ListenSource::musicLibrary, "lib", "2"));
    sendHostEvent("previewCompleted");
    EXPECT_EQ(player.state(), playing(ListenSource::musicLibrary, "lib", "2"));
    // A null track id with playing false ends playback but keeps the last known track, so the
    // state still names track 2.
    sendHostEvent("playback", {{"trackId", QVariant()}, {"playing", false}});
    EXPECT_EQ(player.state(), (ListenPlayback{ListenSource::musicLibrary, "lib", "2", false, false, std::nullopt}));

    await(player.play(kOnlineAlbum, previewTrack("p", "https://previews.test/p.m4a")));
    // A library event that arrives after the switch must not replace preview p with track 3.
    sendHostEvent("playback", {{"trackId", "3"}, {"playing", true}});
    EXPECT_EQ(player.state(), playing(ListenSource::appleMusic, "web", "p"));
    sendHostEvent("previewCompleted");
    EXPECT_EQ(player.state(), ListenPlayback());
}

TEST_F(ListenPlayerTest, ToggleStopsTheTrackPlayingAndSwitchesOtherwise)
{
    const ListenTrack first = libraryTrack("1");
    await(player.toggle(kLibraryAlbum, first));
    EXPECT_TRUE(player.state().isPlaying(kLibraryAlbum, first));
    await(player.toggle(kLibraryAlbum, first));
    EXPECT_EQ(player.state(), ListenPlayback());
    await(player.toggle(kLibraryAlbum, first));
    await(player.toggle(kLibraryAlbum, libraryTrack("2")));
    EXPECT_EQ(player.state(), playing(ListenSource::musicLibrary, "lib", "2"));
    // Four toggles make five calls: play 1, stop, play 1 again, then a stop and a play for the
    // change to track 2.
    EXPECT_EQ(*log, QStringList({"play lib/1", "stop", "play lib/1", "stop", "play lib/2"}));
}
