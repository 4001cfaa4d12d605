#pragma once

#include "channel/method_call.h"
#include "quor_music_library/host/music_folder.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale::host {

class AudioPlayer;
class MusicAppControl;

// Album playback of the music library: a song plays in the application when its file can be read,
// and the album then goes on by itself, skipping files that cannot be played; any other song goes
// to the desktop's music player, which is then followed. Every change is reported. A generation
// count lets a request that waits for the music player see that a later one replaced it.
class AlbumPlayback : public QObject {
    Q_OBJECT
public:
    using Report = std::function<void(std::optional<QString> trackId, bool playing)>;

    AlbumPlayback(Report report, QDBusConnection bus, QObject *parent = nullptr);

    // Plays song `index` of `album` (its songs in disc and track order) and answers the call with
    // "inApp", "musicApp", a "musicApp" error, or no value when a later request replaced it.
    void play(QList<Song> album, qsizetype index, std::shared_ptr<MethodReply> reply);
    // Ends album playback here and in the music player, which is no longer followed.
    void stop();
    // Pauses both; the music player stays followed. The next play starts afresh.
    void pause();

    bool inAppPlayerExists() const;

    static bool playableInApp(const Song &song);

private:
    void playInApp(qsizetype index);
    void trackEnded();
    void playInMusicApp(qsizetype index, std::shared_ptr<MethodReply> reply);
    void musicAppChanged(const QString &status, const std::optional<QString> &url);
    void musicAppEnded(const char *reason);
    std::optional<qsizetype> albumIndexOf(const QString &url) const;

    Report _report;
    AudioPlayer *_player;
    MusicAppControl *_musicApp;
    QList<Song> _albumItems;
    qsizetype _currentIndex = 0;
    bool _usingMusicApp = false;
    quint64 _generation = 0;
};

} // namespace quorvale::host
