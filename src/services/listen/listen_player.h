#pragma once

#include "services/listen/listen_models.h"
#include "services/listen/music_library.h"

#include <QObject>

#include <memory>
#include <optional>

namespace quorvale {

// What the one player of the application is doing. Idle: no source, no ids, both flags false.
struct ListenPlayback {
    std::optional<ListenSource> source;
    std::optional<QString> albumId;
    std::optional<QString> trackId;
    bool playing = false;
    // The library track plays in the external music player.
    bool inMusicApp = false;
    // The message of the last failed play.
    std::optional<QString> error;

    bool isPlaying(const ListenAlbum &album, const ListenTrack &track) const;

    bool operator==(const ListenPlayback &) const = default;
};

// One playback at a time for the whole application: a library track (played by the host) or an
// online preview. Requests overtaken by a newer play or stop are recognised by a generation count
// and change nothing when their answer comes.
class ListenPlayer : public QObject {
    Q_OBJECT
public:
    ListenPlayer(std::shared_ptr<MusicLibrary> library, std::shared_ptr<PreviewAudio> previews,
                 QObject *parent = nullptr);
    ~ListenPlayer() override;

    const ListenPlayback &state() const { return _state; }

    // Completes when the playback has started or failed; failures end up in the state's error.
    QCoro::Task<void> play(ListenAlbum album, ListenTrack track);
    // Stops this track when it is the one playing, else plays it.
    QCoro::Task<void> toggle(ListenAlbum album, ListenTrack track);
    // Completes when the host has been told to stop.
    QCoro::Task<void> stop();

signals:
    void stateChanged();

private:
    void setState(ListenPlayback state);
    void followLibraryEvents();
    void followPreviewEvents();
    void libraryPlayback(bool playing, const std::optional<QString> &trackId);

    std::shared_ptr<MusicLibrary> _library;
    std::shared_ptr<PreviewAudio> _previews;
    ListenPlayback _state;
    quint64 _generation = 0;
    QMetaObject::Connection _playbackEvents;
    QMetaObject::Connection _previewEvents;
};

} // namespace quorvale
