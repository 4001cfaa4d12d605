/*
 * Checks how an album query is answered from the user's music library, using a fake library that
 * logs each call it receives. The tests count log entries to tell a fresh read from a cached album
 * list, and move a fake clock instead of waiting. The first two tests drive a matcher built by the
 * fixture; the last two take theirs from Providers, with the fake put in place of the real
 * library, to cover the reaction to application state and to denied access.
 */
#include "services/listen/library_matcher.h"
#include "app/providers/listen_providers.h"
#include "services/listen/music_library_refresh.h"

#include "fake_listening.h"

#include <gtest/gtest.h>

using namespace quorvale;
using test::await;

namespace {

class LibraryMatcherTest : public ::testing::Test {
protected:
    LibraryMatcherTest()
    {
        library->albumList = {{"1", "Abbey Road", "The Beatles"},
                              {"2", "Abbey Road (Remastered 2009)", "The Beatles"},
                              {"3", "Let It Be", "The Beatles"}};
        // The remaster has two tracks and the original one, so the size of a result's track list
        // shows which album it was read from.
        library->trackLists["2"] = {{"21", "Come Together", 1, 1, 259000, true},
                                    {"22", "Something", 2, 1, std::nullopt, false}};
        library->trackLists["1"] = {{"11", "Come Together", 1, std::nullopt, std::nullopt, true}};
    }

    // Counts entries equal to the whole string, so "tracks 1" would not count a call logged as
    // "tracks 11".
    int reads(const QString &call) const { return int(library->log->count(call)); }

    // The matcher is built from this pointer, so the library must be declared before it. The
    // constructor body fills the albums only afterwards, which works because the matcher asks for
    // them when a search runs.
    std::shared_ptr<test::FakeMusicLibrary> library = std::make_shared<test::FakeMusicLibrary>();
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    LibraryMatcher matcher{library, [this] { return now; }};
};

} // namespace

TEST_F(LibraryMatcherTest, KeepsTheFirstOfTheBestAlbumsWithItsTracks)
{
    const std::optional<ListenAlbum> found = await(matcher.find({"Beatles", "Abbey Road", std::nullopt}));
    ASSERT_TRUE(found);
    // "Abbey Road" scores 1.05 against 1.0 for the remaster; the tracks are those of the album kept.
    EXPECT_EQ(found->id, "1");
    EXPECT_EQ(found->source, ListenSource::musicLibrary);
    EXPECT_FALSE(found->exact);
    ASSERT_EQ(found->tracks.size(), 1);
    EXPECT_EQ(found->tracks[0], (ListenTrack{"11", "Come Together", 1, std::nullopt, std::nullopt, std::nullopt, true}));

    // Equal scores: the first album stays.
    library->albumList = {{"2", "Abbey Road (Remastered 2009)", "The Beatles"}, {"4", "Abbey Road (Mono)", "Beatles"}};
    // The list from the first search is still fresh, so without this call the matcher would not
    // notice the new albums.
    matcher.invalidate();
    const std::optional<ListenAlbum> remaster = await(matcher.find({"", "Abbey Road", std::nullopt}));
    ASSERT_TRUE(remaster);
    EXPECT_EQ(remaster->id, "2");
    EXPECT_EQ(remaster->tracks.size(), 2);
    EXPECT_FALSE(remaster->tracks[1].playable);

    EXPECT_FALSE(await(matcher.find({"Miles Davis", "Kind of Blue", std::nullopt})));
    // Album 4 ties with album 2 at 1.0 and loses by coming later. Tracks are requested just for
    // the album that is kept, so its own are never read.
    EXPECT_EQ(reads("tracks 4"), 0);
}

TEST_F(LibraryMatcherTest, AlbumListLivesTenMinutes)
{
    const ListenQuery query{"The Beatles", "Let It Be", std::nullopt};
    await(matcher.find(query));
    now = now.addSecs(600);
    await(matcher.find(query));
    EXPECT_EQ(reads("albums"), 1) << "exactly 600 s is still fresh";
    // The lifetime covers the album list alone: two searches read the tracks twice while the
    // albums were read once.
    EXPECT_EQ(reads("tracks 3"), 2);

    // One millisecond past the limit is enough for a second read of the albums.
    now = now.addMSecs(1);
    await(matcher.find(query));
    EXPECT_EQ(reads("albums"), 2);

    matcher.invalidate();
    await(matcher.find(query));
    EXPECT_EQ(reads("albums"), 3);

    // A library that cannot be read must reach the caller as an exception, not look like an album
    // that was not found.
    library->failAlbums = true;
    matcher.invalidate();
    EXPECT_THROW(await(matcher.find(query)), PlatformException);
}

TEST_F(LibraryMatcherTest, ResumingDropsTheAlbumListOfTheProvidedMatcher)
{
    Providers providers;
    providers.overrideWith(musicLibraryProvider, std::shared_ptr<MusicLibrary>(library));
    auto provided = providers.read(libraryMatcherProvider);
    auto refresh = providers.read(musicLibraryRefreshProvider);
    const ListenQuery query{"The Beatles", "Let It Be", std::nullopt};

    // Starts in the foreground, so the later return to Active is a real change of state.
    refresh->applicationStateChanged(Qt::ApplicationActive);
    await(provided->find(query));
    refresh->applicationStateChanged(Qt::ApplicationInactive);
    await(provided->find(query));
    EXPECT_EQ(reads("albums"), 1) << "leaving the foreground keeps the list";

    const int before = refresh->value();
    refresh->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(refresh->value(), before + 1);
    await(provided->find(query));
    EXPECT_EQ(reads("albums"), 2);
}

TEST_F(LibraryMatcherTest, LibraryResultsOnlyWithAccess)
{
    const ListenQuery query{"The Beatles", "Let It Be", std::nullopt};
    for (const MusicLibraryAccess access : {MusicLibraryAccess::denied, MusicLibraryAccess::authorized}) {
        // Fresh providers for each round keep the result found under denied access from being
        // reused once access is granted.
        Providers providers;
        providers.overrideWith(musicLibraryProvider, std::shared_ptr<MusicLibrary>(library));
        library->access = access;
        library->log->clear();
        const QFuture<std::optional<ListenAlbum>> result = *providers.read(libraryListenProvider(query));
        // The future is passed as a parameter so that the coroutine holds its own copy instead of
        // depending on a capture.
        const std::optional<ListenAlbum> album = await([](QFuture<std::optional<ListenAlbum>> f)
                                                           -> QCoro::Task<std::optional<ListenAlbum>> {
            co_return co_await f;
        }(result));
        if (access == MusicLibraryAccess::authorized) {
            ASSERT_TRUE(album);
            EXPECT_EQ(album->id, "3");
        } else {
            EXPECT_FALSE(album);
            // Access is asked for first, and a refusal ends the search before the album list is
            // touched.
            EXPECT_EQ(*library->log, QStringList{"status"});
        }
        // Equal queries share one result.
        EXPECT_EQ(providers.read(libraryListenProvider(ListenQuery{query})).get(),
                  providers.read(libraryListenProvider(query)).get());
    }
}
