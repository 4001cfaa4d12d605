/*
 * Plays an album either with its own audio player or by handing a song to another program over
 * D-Bus, and reports the current track on changes. In the first case the player's end signal moves
 * through the stored album; in the second the other program is searched for and given the file
 * asynchronously, and its state signals are followed. _usingMusicApp decides whether those signals
 * count, and _generation outdates callbacks that are still waiting.
 */
#include "quor_music_library/host/album_playback.h"

#include "quor_music_library/host/audio_player.h"
#include "quor_music_library/host/music_app_control.h"
#include "quor_music_library/host/music_library_log.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace quorvale::host {

AlbumPlayback::AlbumPlayback(Report report, QDBusConnection bus, QObject *parent)
    : QObject(parent), _report(std::move(report)), _player(new AudioPlayer(this)),
      _musicApp(new MusicAppControl(std::move(bus), this))
{
    connect(_player, &AudioPlayer::ended, this, &AlbumPlayback::trackEnded);
    connect(_musicApp, &MusicAppControl::stateChanged, this, &AlbumPlayback::musicAppChanged);
    connect(_musicApp, &MusicAppControl::quit, this, [this]() { musicAppEnded("beendet"); });
}

bool AlbumPlayback::inAppPlayerExists() const
{
    return _player->everPlayed();
}

// Nothing is protected or only in a cloud here: a file that can be read can be played.
bool AlbumPlayback::playableInApp(const Song &song)
{
    const QFileInfo file(song.path);
    return file.isFile() && file.isReadable();
}

void AlbumPlayback::play(QList<Song> album, qsizetype index, std::shared_ptr<MethodReply> reply)
{
    // Comes first so that a hand-over still waiting is outdated and the old playback is silent
    // before the album is replaced. It also reports an idle state ahead of the new track.
    stop();
    _albumItems = std::move(album);
    // The index is used unchecked, so the caller must pass one inside the album.
    if (playableInApp(_albumItems[index])) {
        playInApp(index);
        reply->success(QStringLiteral("inApp"));
    } else {
        playInMusicApp(index, std::move(reply));
    }
}

void AlbumPlayback::playInApp(qsizetype index)
{
    // An index past the end is how trackEnded says that the album is over.
    if (index >= _albumItems.size()) {
        _report(std::nullopt, false);
        return;
    }
    _currentIndex = index;
    _player->play(QUrl::fromLocalFile(_albumItems[index].path));
    _report(_albumItems[index].trackId(), true);
}

// Also reached when a file cannot be decoded: the album goes on with the next one.
void AlbumPlayback::trackEnded()
{
    qsizetype next = _currentIndex + 1;
    // With four songs, song 1 just ended and song 2 unreadable, next moves from 2 to 3 and song 3
    // plays. If that is unreadable too, next becomes 4, the album's size, and playInApp reports
    // the end. The music player is not tried for skipped songs.
    while (next < _albumItems.size() && !playableInApp(_albumItems[next]))
        ++next;
    playInApp(next);
}

void AlbumPlayback::stop()
{
    ++_generation;
    _musicApp->stopFollowing();
    // The music player is paused only when a song was handed to it from here; otherwise it is left
    // alone.
    if (_usingMusicApp) {
        _musicApp->pause();
        _usingMusicApp = false;
    }
    _player->stop();
    _report(std::nullopt, false);
}

void AlbumPlayback::pause()
{
    // Also drops a hand-over still under way. _usingMusicApp stays set, so when the user resumes
    // in the music player, its state is reported again.
    ++_generation;
    if (_usingMusicApp)
        _musicApp->pause();
    _player->pause();
    _report(std::nullopt, false);
}

void AlbumPlayback::playInMusicApp(qsizetype index, std::shared_ptr<MethodReply> reply)
{
    const quint64 generation = ++_generation;
    // A copy, because the album may be replaced before the callbacks run.
    const Song song = _albumItems[index];
    QPointer<AlbumPlayback> self(this);
    _musicApp->findPlayer([self, generation, song, reply](std::optional<QString> service) {
        // The object may be gone or a later request may have taken over; the call is still
        // answered, without a value, so that its caller does not wait forever.
        if (!self || self->_generation != generation) {
            reply->success();
            return;
        }
        if (!service) {
            reply->error(QStringLiteral("musicApp"), MusicAppControl::kNotFound);
            return;
        }
        self->_musicApp->openFile(*service, song.path, [self, generation, song, reply](auto failure) {
            // Checked before the generation, so a failed hand-over is answered as an error even
            // when it is outdated. Nothing here needs the object.
            if (failure) {
                qCWarning(musicLibraryLog, "Musik-App: play fehlgeschlagen: %s",
                          qPrintable(failure->details.toString()));
                reply->error(QStringLiteral("musicApp"), failure->message, failure->details);
                return;
            }
            // The file was handed over, but a later request already owns the playback.
            if (!self || self->_generation != generation) {
                reply->success();
                return;
            }
            // Set before following starts, since musicAppChanged drops every state while the flag
            // is unset.
            self->_usingMusicApp = true;
            self->_musicApp->follow();
            self->_report(song.trackId(), true);
            reply->success(QStringLiteral("musicApp"));
        });
    });
}

std::optional<qsizetype> AlbumPlayback::albumIndexOf(const QString &url) const
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return std::nullopt;
    const QString path = address.toLocalFile();
    // The player may name the file through a link, so the resolved path is compared as well: a
    // song stored as /music/a.flac is also found as /data/link/a.flac when the link leads to
    // /music. For a file that does not exist the resolved path is empty.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (qsizetype i = 0; i < _albumItems.size(); ++i)
        if (_albumItems[i].path == path || _albumItems[i].path == canonical)
            return i;
    return std::nullopt;
}

void AlbumPlayback::musicAppChanged(const QString &status, const std::optional<QString> &url)
{
    if (!_usingMusicApp)
        return;
    const bool playing = status == QLatin1String("Playing");
    const std::optional<qsizetype> index = url ? albumIndexOf(*url) : std::nullopt;
    qCInfo(musicLibraryLog, "Musik-App meldet: %s, Titel des Albums: %d",
           qPrintable(status.isEmpty() ? QStringLiteral("?") : status), index.has_value());
    // Without an address it is unknown which song plays, so the last report stands.
    if (playing && !url)
        return;
    if (playing && !index) {
        musicAppEnded("spielt einen anderen Titel");
        return;
    }
    // Reached while playing a song of the album, or when paused or stopped with or without a known
    // song; an unknown one is reported as none.
    _report(index ? std::optional<QString>(_albumItems[*index].trackId()) : std::nullopt, playing);
}

void AlbumPlayback::musicAppEnded(const char *reason)
{
    // Keeps a quit that follows a stop, or a second ending, from being reported again. The music
    // player is not paused here, as it may be playing a title the user chose.
    if (!_usingMusicApp)
        return;
    qCInfo(musicLibraryLog, "Musik-App %s: Wiedergabe beendet", reason);
    ++_generation;
    _usingMusicApp = false;
    _musicApp->stopFollowing();
    _report(std::nullopt, false);
}

} // namespace quorvale::host
