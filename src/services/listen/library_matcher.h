#pragma once

#include "services/listen/listen_models.h"
#include "services/listen/music_library.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

// Finds the album of the local music library that best fits a query. The album list is read at
// most every ten minutes; tracks are read for the one album found.
class LibraryMatcher {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr qint64 kListLifetimeMs = 600'000;

    LibraryMatcher(std::shared_ptr<MusicLibrary> library, Clock clock);

    // Reading errors pass to the caller; a failed read keeps the previous list.
    QCoro::Task<std::optional<ListenAlbum>> find(ListenQuery query);
    // The next find reads the album list again.
    void invalidate();

private:
    QCoro::Task<QList<LibraryAlbum>> currentAlbums();

    std::shared_ptr<MusicLibrary> _library;
    Clock _clock;
    std::optional<QList<LibraryAlbum>> _albums;
    std::optional<QDateTime> _readAt;
};

// The best album for the query: the first of the highest score, none when nothing fits.
std::optional<LibraryAlbum> bestLibraryAlbum(const ListenQuery &query, const QList<LibraryAlbum> &albums);

} // namespace quorvale
