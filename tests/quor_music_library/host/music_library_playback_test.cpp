#include "music_library_fixture.h"

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Plays generated files through the real player; without a sound card GStreamer discards the
// samples at their pace, so a file still ends after its length.
class MusicLibraryPlaybackTest : public MusicLibraryFixture {
protected:
    QStringList albumOfThree(int ms = 300)
    {
        QStringList paths;
        for (int track = 1; track <= 3; ++track)
            paths << addSong(QString("Album/%1.wav").arg(track), {QString("T%1").arg(track), "Album", "Band", {}, 2000,
                                                                   track}, ms);
        return paths;
    }

    QString playback(const QString &trackId, bool playing) const
    {
        return "playback " + trackId + (playing ? " true" : " false");
    }
};

} // namespace

TEST_F(MusicLibraryPlaybackTest, PlayAnswersFirstThenReportsAndGoesOnToTheEnd)
{
    const QStringList paths = albumOfThree();
    const QString album = albumIdOf(paths[0]);
    const QString second = trackIdOf(paths[1]);
    const QString third = trackIdOf(paths[2]);
    startPlugin();

    callLogged("play", {{"albumId", album}, {"trackId", second}});
    ASSERT_TRUE(waitForLog(5));
    EXPECT_EQ(*log, QStringList({"answer inApp", playback("", false), playback(second, true), playback(third, true),
                                 playback("", false)}));
}

TEST_F(MusicLibraryPlaybackTest, AlbumSkipsAFileDeletedAfterTheRead)
{
    const QStringList paths = albumOfThree();
    const QStringList ids{trackIdOf(paths[0]), trackIdOf(paths[1]), trackIdOf(paths[2])};
    startPlugin();
    call("albums");
    ASSERT_TRUE(QFile::remove(paths[1]));

    EXPECT_EQ(call("play", {{"albumId", albumIdOf(paths[0])}, {"trackId", ids[0]}}), "inApp");
    ASSERT_TRUE(waitForLog(4));
    EXPECT_EQ(*log, QStringList({playback("", false), playback(ids[0], true), playback(ids[2], true),
                                 playback("", false)}));

    // The deleted song itself cannot play here; with no music player on the bus that is an error.
    log->clear();
    callLogged("play", {{"albumId", albumIdOf(paths[0])}, {"trackId", ids[1]}});
    ASSERT_TRUE(waitForLog(2));
    EXPECT_EQ(*log, QStringList({playback("", false), "error musicApp Die Musik-App wurde nicht gefunden."}));
}

TEST_F(MusicLibraryPlaybackTest, StopAndPauseReportEvenWhenIdle)
{
    const QStringList paths = albumOfThree(5000);
    startPlugin();
    callLogged("stop");
    callLogged("pause");
    ASSERT_TRUE(waitForLog(4));
    EXPECT_EQ(*log, QStringList({"answer ", "answer ", playback("", false), playback("", false)}));

    // Pausing keeps the track; the next play of it starts afresh, and stop ends it for good.
    log->clear();
    call("play", {{"albumId", albumIdOf(paths[0])}, {"trackId", trackIdOf(paths[0])}});
    call("pause");
    call("play", {{"albumId", albumIdOf(paths[0])}, {"trackId", trackIdOf(paths[0])}});
    call("stop");
    ASSERT_TRUE(waitForLog(6));
    QTest::qWait(300);
    EXPECT_EQ(*log, QStringList({playback("", false), playback(trackIdOf(paths[0]), true), playback("", false),
                                 playback("", false), playback(trackIdOf(paths[0]), true), playback("", false)}))
        << "a stopped album sends nothing more";
}

TEST_F(MusicLibraryPlaybackTest, PreviewsCompleteAtTheirEndAndWhenBroken)
{
    TestFolder web;
    ASSERT_TRUE(writeWav(web.file("preview.wav"), 300));
    QFile broken(web.file("broken.m4a"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(2048, '\x07'));
    broken.close();
    LocalFileServer server(web.path());
    startPlugin();

    for (const char *name : {"preview.wav", "broken.m4a", "missing.m4a"}) {
        log->clear();
        call("previewPlay", {{"url", server.url(name).toString()}});
        ASSERT_TRUE(waitForLog(1)) << name;
        // Once per preview; stopping an ended preview sends nothing more.
        call("previewStop");
        QTest::qWait(200);
        EXPECT_EQ(*log, QStringList{"previewCompleted"}) << name;
    }

    // A preview replaced by another, or stopped, ends silently; album commands leave it alone.
    log->clear();
    const QString url = server.url("preview.wav").toString();
    call("previewPlay", {{"url", url}});
    call("previewPlay", {{"url", url}});
    call("stop");
    ASSERT_TRUE(waitForLog(2));
    QTest::qWait(200);
    EXPECT_EQ(*log, QStringList({playback("", false), "previewCompleted"}));
    log->clear();
    call("previewPlay", {{"url", url}});
    call("previewStop");
    QTest::qWait(600);
    EXPECT_EQ(*log, QStringList());
}
