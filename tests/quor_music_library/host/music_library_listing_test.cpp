#include "music_library_fixture.h"

#include <algorithm>

using namespace quorvale;
using namespace quorvale::test;

namespace {

class MusicLibraryListingTest : public MusicLibraryFixture {
protected:
    // Album maps in title order: the plugin's own order carries no meaning.
    QVariantList albumsByTitle()
    {
        QVariantList albums = call("albums").toList();
        std::sort(albums.begin(), albums.end(), [](const QVariant &a, const QVariant &b) {
            return a.toMap().value("title").toString() < b.toMap().value("title").toString();
        });
        return albums;
    }

    // The error code and message a call is answered with, or "ok".
    QString failureOf(const QString &method, const QVariantMap &arguments = {})
    {
        try {
            call(method, arguments);
            return "ok";
        } catch (const PlatformException &e) {
            return e.code() + ": " + e.message();
        } catch (const MissingPluginException &) {
            return "not implemented";
        }
    }
};

QVariantMap albumMap(const QString &id, const QString &title, const QString &artist, int year, int count)
{
    return {{"id", id}, {"title", title}, {"artist", artist}, {"year", qint64(year)}, {"trackCount", qint64(count)}};
}

} // namespace

TEST_F(MusicLibraryListingTest, AlbumsGroupSongsByAlbumArtistAndTitle)
{
    const QString blue = addSong("Joni/Blue/01.wav", {"All I Want", "Blue", "Joni Mitchell", {}, 1971, 1});
    // Listed apart from its album, and with another year: the first song in path order counts.
    addSong("Loose/blue-2.wav", {"My Old Man", "Blue", "Joni Mitchell", {}, 1972, 2});
    const QString hits = addSong("Comp/a.wav", {"One", "Hits", "Artist A", QString("Various"), 2001, 1});
    addSong("Comp/b.wav", {"Two", "Hits", "Artist B", QString("Various"), 2001, 2});
    // An album artist that is present but empty is kept.
    const QString quiet = addSong("Quiet/a.wav", {"Hush", "Quiet", "Someone", QString(""), 0, 1});
    const QString untagged = addSong("untagged.wav", {});
    // Not songs: a file whose header promises audio it does not hold, text, and noise.
    QFile broken(musicPath() + "/Joni/Blue/broken.wav");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("RIFF\x24\0\0\0WAVEjunk");
    broken.close();
    for (const char *name : {"notes.txt", "noise.mp3"}) {
        QFile file(musicPath() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'z'));
    }

    startPlugin();
    EXPECT_EQ(albumsByTitle(), (QVariantList{albumMap(albumIdOf(untagged), "", "", 0, 1),
                                             albumMap(albumIdOf(blue), "Blue", "Joni Mitchell", 1971, 2),
                                             albumMap(albumIdOf(hits), "Hits", "Various", 2001, 2),
                                             albumMap(albumIdOf(quiet), "Quiet", "", 0, 1)}));
    EXPECT_EQ(call("status"), "authorized") << "reading the folder opened it";

    // Every read is afresh: a song added or removed since shows at once.
    QFile::remove(untagged);
    addSong("Joni/Blue/03.wav", {"Little Green", "Blue", "Joni Mitchell", {}, 1971, 3});
    const QVariantList again = albumsByTitle();
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(again[0].toMap().value("trackCount"), QVariant(qint64(3)));
}

TEST_F(MusicLibraryListingTest, TracksOfTwoDiscsInOrder)
{
    const SongTags base{"", "Double", "Band", {}, 1999, 0, 0};
    const auto tagged = [&base](const char *title, int disc, int track) {
        SongTags tags = base;
        tags.title = title;
        tags.disc = disc;
        tags.track = track;
        return tags;
    };
    const QString d2t1 = addSong("a.wav", tagged("Two-One", 2, 1), 250);
    const QString d1t2 = addSong("b.wav", tagged("One-Two", 1, 2));
    const QString d1t1 = addSong("c.wav", tagged("One-One", 1, 1));
    const QString d2t2 = addSong("d.wav", tagged("Two-Two", 2, 2));
    // Equal disc and track numbers keep the folder's (path) order.
    const QString twinB = addSong("x/b.wav", tagged("Twin B", 3, 1));
    const QString twinA = addSong("x/a.wav", tagged("Twin A", 3, 1));

    startPlugin();
    const QVariantList tracks = call("tracks", {{"albumId", albumIdOf(d1t1)}}).toList();
    QStringList titles;
    for (const QVariant &track : tracks)
        titles << track.toMap().value("title").toString();
    EXPECT_EQ(titles, QStringList({"One-One", "One-Two", "Two-One", "Two-Two", "Twin A", "Twin B"}));
    EXPECT_EQ(tracks[2].toMap(), (QVariantMap{{"id", trackIdOf(d2t1)}, {"title", "Two-One"}, {"number", qint64(1)},
                                               {"disc", qint64(2)}, {"durationMs", qint64(250)}, {"playable", true}}));

    // Ids are texts compared exactly; an album added after the last read is found.
    EXPECT_EQ(call("tracks", {{"albumId", "0" + albumIdOf(d1t1)}}).toList(), QVariantList());
    EXPECT_EQ(call("tracks", {{"albumId", "not a number"}}).toList(), QVariantList());
    const QString late = addSong("late.wav", {"Late", "Later", "Band", {}, 2000, 1});
    EXPECT_EQ(call("tracks", {{"albumId", albumIdOf(late)}}).toList().size(), 1);
    Q_UNUSED(d2t2);
    Q_UNUSED(twinA);
    Q_UNUSED(twinB);
}

TEST_F(MusicLibraryListingTest, ArgumentsAndOtherAnswers)
{
    const QString song = addSong("a.wav", {"A", "Album", "Band", {}, 2000, 1});
    startPlugin();
    const struct {
        const char *method;
        QVariantMap arguments;
        const char *answer;
    } cases[] = {
        {"tracks", {}, "args: albumId fehlt"},
        {"tracks", {{"albumId", 5}}, "args: albumId fehlt"},
        {"play", {{"albumId", albumIdOf(song)}}, "args: albumId/trackId fehlt"},
        {"play", {{"albumId", albumIdOf(song)}, {"trackId", "1"}}, "notFound: Titel nicht in der Mediathek"},
        {"play", {{"albumId", "1"}, {"trackId", trackIdOf(song)}}, "notFound: Titel nicht in der Mediathek"},
        {"open", {}, "args: albumId fehlt"},
        {"open", {{"albumId", "1"}}, "notFound: Album nicht in der Mediathek"},
        {"previewPlay", {}, "args: url fehlt"},
        {"previewPlay", {{"url", "not a url"}}, "args: url fehlt"},
        // Previews come from the web only.
        {"previewPlay", {{"url", "file:///etc/hostname"}}, "args: url fehlt"},
        {"addToLibrary", {{"albumId", albumIdOf(song)}}, "unsupported: "},
        {"previewPause", {}, "ok"},
        {"previewStop", {}, "ok"},
        {"setVolume", {}, "not implemented"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(failureOf(c.method, c.arguments), c.answer) << c.method;
    // None of these touched the playback.
    QCoreApplication::processEvents();
    EXPECT_EQ(*log, QStringList());
}

TEST_F(MusicLibraryListingTest, AccessBeforeAndAfterRequestsAndRestarts)
{
    addSong("a.wav", {"A", "Album", "Band", {}, 2000, 1});
    startPlugin();
    EXPECT_EQ(call("status"), "notDetermined");
    EXPECT_EQ(call("requestAccess"), "authorized");
    EXPECT_EQ(call("status"), "authorized");

    // A later run remembers the grant before it opens anything.
    startPlugin();
    EXPECT_EQ(call("status"), "authorized");

    // The folder is gone: the run that finds out says so, the next one starts over.
    pointMusicFolderAt(folder.file("Missing"));
    startPlugin();
    EXPECT_EQ(call("albums"), QVariantList());
    EXPECT_EQ(call("status"), "denied");
    EXPECT_EQ(call("requestAccess"), "denied");
    startPlugin();
    EXPECT_EQ(call("status"), "notDetermined");

    pointMusicFolderAt(musicPath());
    EXPECT_EQ(call("requestAccess"), "authorized") << "a failed attempt is tried again";
}

TEST_F(MusicLibraryListingTest, OpenShowsTheAlbumFolder)
{
    const QString song = addSong("Band/Album/a.wav", {"A", "Album", "Band", {}, 2000, 1});
    startPlugin();
    EXPECT_EQ(call("open", {{"albumId", albumIdOf(song)}}), true);
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened[0], QUrl::fromLocalFile(QFileInfo(song).canonicalPath()));
    // Nothing played yet, so nothing was stopped.
    QCoreApplication::processEvents();
    EXPECT_EQ(*log, QStringList());
}
