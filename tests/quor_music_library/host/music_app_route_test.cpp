#include "music_library_fixture.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QTest>

#include <utility>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// private-bus.sh runs this program on a bus of its own; anywhere else these tests skip, so that
// no real player of the machine is ever commanded.
bool onPrivateBus()
{
    return qEnvironmentVariableIsSet("QUORVALE_TEST_PRIVATE_BUS");
}

// A desktop music player as the bus sees it: it takes files to open and pause commands and tells
// what it plays.
class FakePlayer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
public:
    static inline const QString kService = QStringLiteral("org.mpris.MediaPlayer2.fakeplayer");
    static inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

    FakePlayer() : _bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-player")))
    {
        _bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        start();
    }

    ~FakePlayer() override
    {
        _bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-player"));
    }

    bool start() { return _bus.registerService(kService); }
    bool quit() { return _bus.unregisterService(kService); }

    // Announces a new state as players do: status and metadata together.
    void announce(const QString &status, const QString &url)
    {
        _status = status;
        _url = url;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                         QStringLiteral("PropertiesChanged"));
        signal << QStringLiteral("org.mpris.MediaPlayer2.Player")
               << QVariantMap{{"PlaybackStatus", status}, {"Metadata", metadata()}} << QStringList();
        _bus.send(signal);
    }

    QString playbackStatus() const { return _status; }
    QVariantMap metadata() const { return _url.isEmpty() ? QVariantMap() : QVariantMap{{"xesam:url", _url}}; }

    // Answers the files held back so far, in the order they came.
    void release()
    {
        for (const QDBusMessage &call : std::exchange(held, {}))
            _bus.send(call.createReply());
    }

    QStringList commands;
    bool refuse = false;
    // A player busy starting up: files to open are answered only on release().
    bool hold = false;
    QList<QDBusMessage> held;

public slots:
    void OpenUri(const QString &uri)
    {
        commands << "OpenUri " + uri;
        if (refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not now"));
        } else if (hold) {
            setDelayedReply(true);
            held << message();
        }
    }
    void Pause() { commands << "Pause"; }

private:
    QDBusConnection _bus;
    QString _status = QStringLiteral("Stopped");
    QString _url;
};

class MusicAppRouteTest : public MusicLibraryFixture {
protected:
    void SetUp() override
    {
        if (!onPrivateBus())
            GTEST_SKIP() << "needs a private session bus (private-bus.sh)";
        MusicLibraryFixture::SetUp();
        for (int track = 1; track <= 3; ++track)
            paths << addSong(QString("Album/%1.wav").arg(track), {QString("T%1").arg(track), "Album", "Band", {}, 2000,
                                                                   track});
        for (const QString &path : paths) {
            ids << trackIdOf(path);
            urls << QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toString(QUrl::FullyEncoded);
        }
        album = albumIdOf(paths[0]);
        startPlugin(QDBusConnection::sessionBus());
        call("albums");
        // Files that cannot be read here go to the desktop's player.
        for (const QString &path : paths)
            QFile::remove(path);
    }

    QString playback(int index, bool playing) const
    {
        return "playback " + (index < 0 ? QString() : ids[index]) + (playing ? " true" : " false");
    }

    // Lets the bus deliver for a while, then gives what arrived.
    QStringList settle(int ms = 300)
    {
        QTest::qWait(ms);
        return *log;
    }

    // Plays the first track through the player and waits until it is followed.
    void playFirstTrack()
    {
        callLogged("play", {{"albumId", album}, {"trackId", ids[0]}});
        ASSERT_TRUE(waitForLog(3));
        ASSERT_EQ(*log, QStringList({playback(-1, false), "answer musicApp", playback(0, true)}));
        // The player's state is read when following starts; give that time before announcing.
        settle();
        log->clear();
    }

    QStringList paths;
    QStringList ids;
    QStringList urls;
    QString album;
};

} // namespace

TEST_F(MusicAppRouteTest, PlaysOnARunningPlayerAndFollowsIt)
{
    FakePlayer player;
    playFirstTrack();
    EXPECT_EQ(player.commands, QStringList{"OpenUri " + urls[0]});

    player.announce("Playing", urls[0]);
    player.announce("Paused", urls[0]);
    // The user moves on to another track of the album in the player.
    player.announce("Playing", urls[2]);
    player.announce("Stopped", "");
    EXPECT_EQ(settle(), QStringList({playback(0, true), playback(0, false), playback(2, true), playback(-1, false)}));

    // A track of another album ends the following; what the player does afterwards is not ours.
    log->clear();
    player.announce("Playing", "file:///elsewhere/other.flac");
    player.announce("Playing", urls[1]);
    EXPECT_EQ(settle(), QStringList{playback(-1, false)});
}

TEST_F(MusicAppRouteTest, APlayerThatQuitsEndsTheFollowing)
{
    FakePlayer player;
    playFirstTrack();
    ASSERT_TRUE(player.quit());
    EXPECT_EQ(settle(), QStringList{playback(-1, false)});
    ASSERT_TRUE(player.start());
    player.announce("Playing", urls[0]);
    EXPECT_EQ(settle(), QStringList{playback(-1, false)});
}

TEST_F(MusicAppRouteTest, StopPausesThePlayerAndEndsTheFollowing)
{
    FakePlayer player;
    playFirstTrack();
    call("pause");
    player.announce("Paused", urls[0]);
    // Paused, the player is still followed.
    EXPECT_EQ(settle(), QStringList({playback(-1, false), playback(0, false)}));

    log->clear();
    call("stop");
    player.announce("Playing", urls[0]);
    EXPECT_EQ(settle(), QStringList{playback(-1, false)});
    EXPECT_EQ(player.commands, QStringList({"OpenUri " + urls[0], "Pause", "Pause"}));
}

TEST_F(MusicAppRouteTest, NoPlayerOrARefusingOneIsAnError)
{
    callLogged("play", {{"albumId", album}, {"trackId", ids[1]}});
    ASSERT_TRUE(waitForLog(2));
    EXPECT_EQ(*log, QStringList({playback(-1, false), "error musicApp Die Musik-App wurde nicht gefunden."}));

    FakePlayer player;
    player.refuse = true;
    log->clear();
    callLogged("play", {{"albumId", album}, {"trackId", ids[1]}});
    ASSERT_TRUE(waitForLog(2));
    EXPECT_EQ(settle(), QStringList({playback(-1, false), "error musicApp Die Musik-App konnte nicht gesteuert werden."}));
    // A refused command is not followed.
    log->clear();
    player.announce("Playing", urls[1]);
    EXPECT_EQ(settle(), QStringList());
}

TEST_F(MusicAppRouteTest, ALaterPlayReplacesOneWaitingForThePlayer)
{
    FakePlayer player;
    // The player answers no file before the later one reaches it, so that the first request is
    // still waiting when it is replaced, however the machine schedules the two.
    player.hold = true;
    callLogged("play", {{"albumId", album}, {"trackId", ids[0]}});
    callLogged("play", {{"albumId", album}, {"trackId", ids[1]}});
    QTRY_VERIFY_WITH_TIMEOUT(player.commands.contains("OpenUri " + urls[1]), 60000);
    player.release();
    ASSERT_TRUE(waitForLog(5));
    const QStringList events = settle();
    // The two calls travel apart, so the first one's answer may come before or after the second
    // one's stop; what counts is that each call is answered in turn and only the later one is followed.
    const auto answers = events.filter(QStringLiteral("answer "));
    EXPECT_EQ(answers, QStringList({"answer ", "answer musicApp"}));
    EXPECT_EQ(events.count(playback(-1, false)), 2);
    EXPECT_EQ(events.size(), 5);
    EXPECT_EQ(events.last(), playback(1, true));
    // The replaced request may have reached the player before it was replaced; the last word is the
    // later one's.
    EXPECT_EQ(player.commands.last(), "OpenUri " + urls[1]);
}

#include "music_app_route_test.moc"
