/*
 * Forwards the calls of both interfaces to QuorMusicLibrary and keeps no state of its own. The
 * methods are plain functions, not coroutines: they hand on the task they receive, so its result
 * or error reaches the awaiting caller unaltered.
 */
#include "services/listen/music_library.h"

#include "quor_music_library/lib/quor_music_library.h"

namespace quorvale {

QCoro::Task<MusicLibraryAccess> PlatformMusicLibrary::status()
{
    return QuorMusicLibrary::status();
}

QCoro::Task<MusicLibraryAccess> PlatformMusicLibrary::requestAccess()
{
    return QuorMusicLibrary::requestAccess();
}

QCoro::Task<QList<LibraryAlbum>> PlatformMusicLibrary::albums()
{
    return QuorMusicLibrary::albums();
}

QCoro::Task<QList<LibraryTrack>> PlatformMusicLibrary::tracks(QString albumId)
{
    return QuorMusicLibrary::tracks(std::move(albumId));
}

QCoro::Task<LibraryPlayback> PlatformMusicLibrary::play(QString albumId, QString trackId)
{
    return QuorMusicLibrary::play(std::move(albumId), std::move(trackId));
}

QCoro::Task<void> PlatformMusicLibrary::open(QString albumId)
{
    return QuorMusicLibrary::open(std::move(albumId));
}

QCoro::Task<void> PlatformMusicLibrary::stop()
{
    return QuorMusicLibrary::stop();
}

// Previews have calls of their own on the same class, so stopping a preview and stopping a library
// track are separate requests.
QCoro::Task<void> NativePreviewAudio::play(QString url)
{
    return QuorMusicLibrary::previewPlay(std::move(url));
}

QCoro::Task<void> NativePreviewAudio::stop()
{
    return QuorMusicLibrary::previewStop();
}

} // namespace quorvale
