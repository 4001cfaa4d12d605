/*
 * Finds the library album that best answers a query and returns it with its tracks. find() gets
 * the albums from currentAlbums(), which reads the library again once its held list is too old or
 * was invalidated, and then asks for the tracks of the winner only.
 */
#include "services/listen/library_matcher.h"

#include "services/listen/listen_matching.h"

namespace quorvale {

LibraryMatcher::LibraryMatcher(std::shared_ptr<MusicLibrary> library, Clock clock)
    : _library(std::move(library)), _clock(std::move(clock))
{
}

void LibraryMatcher::invalidate()
{
    _albums.reset();
    _readAt.reset();
}

QCoro::Task<QList<LibraryAlbum>> LibraryMatcher::currentAlbums()
{
    // A list exactly kListLifetimeMs old still counts as fresh.
    const bool stale = !_albums || !_readAt || _readAt->msecsTo(_clock()) > kListLifetimeMs;
    if (stale) {
        // Kept in locals first, so a failed read leaves the previous list alone.
        auto library = _library;
        QList<LibraryAlbum> albums = co_await library->albums();
        _albums = std::move(albums);
        // Stamped after the read, so the time the library took does not shorten the list's life.
        _readAt = _clock();
    }
    // A copy: QCoro moves out of an lvalue that is co_returned.
    co_return QList<LibraryAlbum>(*_albums);
}

std::optional<LibraryAlbum> bestLibraryAlbum(const ListenQuery &query, const QList<LibraryAlbum> &albums)
{
    std::optional<LibraryAlbum> best;
    double bestScore = 0;
    for (const LibraryAlbum &album : albums) {
        const std::optional<double> score = albumMatchScore(query, album.artist, album.title);
        // Only a higher score replaces the best, so the earlier album wins a tie: 0.7, 0.9, 0.9
        // picks the second. Testing best first lets a score of 0 win when nothing else matched.
        if (score && (!best || *score > bestScore)) {
            best = album;
            bestScore = *score;
        }
    }
    return best;
}

QCoro::Task<std::optional<ListenAlbum>> LibraryMatcher::find(ListenQuery query)
{
    auto library = _library;
    const std::optional<LibraryAlbum> album = bestLibraryAlbum(query, co_await currentAlbums());
    if (!album)
        co_return std::nullopt;
    const QList<LibraryTrack> tracks = co_await library->tracks(album->id);
    ListenAlbum found;
    found.source = ListenSource::musicLibrary;
    found.id = album->id;
    found.title = album->title;
    found.artist = album->artist;
    for (const LibraryTrack &track : tracks)
        found.tracks.append({track.id, track.title, track.number, track.disc, track.durationMs, std::nullopt,
                             track.playable});
    co_return found;
}

} // namespace quorvale
