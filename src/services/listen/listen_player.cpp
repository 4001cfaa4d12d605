/*
 * Sends library tracks to the music library and online ones to the preview audio, and publishes
 * what happens as a single state. A play first awaits a stop of whatever the state names as its
 * source, then takes a new generation number, starts the track and records success or an error.
 * Host events adjust that state afterwards, when library playback changes or a preview ends.
 */
#include "services/listen/listen_player.h"

#include "core/failure_text.h"
#include "l10n/l10n_lookup.h"
#include "quor_music_library/lib/quor_music_library.h"

#include <QPointer>

namespace quorvale {

bool ListenPlayback::isPlaying(const ListenAlbum &album, const ListenTrack &track) const
{
    return playing && source == album.source && albumId == album.id && trackId == track.id;
}

ListenPlayer::ListenPlayer(std::shared_ptr<MusicLibrary> library, std::shared_ptr<PreviewAudio> previews,
                           QObject *parent)
    : QObject(parent), _library(std::move(library)), _previews(std::move(previews))
{
}

ListenPlayer::~ListenPlayer()
{
    // Cut here, before the members are destroyed, so that no late event reaches a handler that
    // would use them.
    disconnect(_playbackEvents);
    disconnect(_previewEvents);
}

void ListenPlayer::setState(ListenPlayback state)
{
    if (state == _state)
        return;
    // Stored before the signal, so listeners that read state() see the new value.
    _state = std::move(state);
    emit stateChanged();
}

QCoro::Task<void> ListenPlayer::stop()
{
    ++_generation;
    const ListenPlayback previous = _state;
    setState({});
    if (previous.source == ListenSource::musicLibrary) {
        // The local copy keeps the library alive during the wait even if the player is deleted; no
        // member is touched after it.
        auto library = _library;
        co_await library->stop();
    } else if (previous.source == ListenSource::appleMusic) {
        auto previews = _previews;
        co_await previews->stop();
    }
}

QCoro::Task<void> ListenPlayer::play(ListenAlbum album, ListenTrack track)
{
    QPointer<ListenPlayer> self(this);
    co_await stop();
    if (!self)
        co_return;
    const quint64 generation = ++_generation;
    try {
        if (album.source == ListenSource::musicLibrary) {
            followLibraryEvents();
            auto library = _library;
            const LibraryPlayback where = co_await library->play(album.id, track.id);
            // The player may be gone by now, so the guard is tested before any member is read.
            if (!self || _generation != generation)
                co_return;
            setState({ListenSource::musicLibrary, album.id, track.id, true, where == LibraryPlayback::musicApp, {}});
        } else if (track.previewUrl) {
            followPreviewEvents();
            // Set before the request, so the preview shows as playing while it is still being
            // started; a failure replaces this state below.
            setState({ListenSource::appleMusic, album.id, track.id, true, false, {}});
            auto previews = _previews;
            co_await previews->play(*track.previewUrl);
        }
    } catch (const std::exception &failure) {
        if (self && _generation == generation)
            setState({{}, {}, {}, false, false, currentL10n().appPlaybackFailed(failureText(failure))});
    }
}

QCoro::Task<void> ListenPlayer::toggle(ListenAlbum album, ListenTrack track)
{
    if (_state.isPlaying(album, track))
        co_await stop();
    else
        co_await play(std::move(album), std::move(track));
}

void ListenPlayer::followLibraryEvents()
{
    if (!_playbackEvents)
        _playbackEvents = connect(&QuorMusicLibrary::events(), &QuorMusicLibrary::playback, this,
                                  &ListenPlayer::libraryPlayback);
}

void ListenPlayer::followPreviewEvents()
{
    if (_previewEvents)
        return;
    _previewEvents = connect(&QuorMusicLibrary::events(), &QuorMusicLibrary::previewCompleted, this, [this]() {
        // A preview that ends while a library track is the current one must not clear that track's
        // state.
        if (_state.source != ListenSource::musicLibrary)
            setState({});
    });
}

void ListenPlayer::libraryPlayback(bool playing, const std::optional<QString> &trackId)
{
    if (_state.source != ListenSource::musicLibrary)
        return;
    // The event names no album, so that is carried over, as is the track when no id comes along.
    setState({ListenSource::musicLibrary, _state.albumId, trackId ? trackId : _state.trackId, playing,
              _state.inMusicApp, {}});
}

} // namespace quorvale
