#pragma once

#include "domain/sorting/sortable_copy.h"
#include "domain/sorting/sorting_config.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale::test {

// Main genres in shelf order: rock, jazz (alias "Jazz Rock"), pop, classical (alias "Opera").
inline QList<MainGenre> mainGenres()
{
    return {
        {"rock", "Rock", {}, 0},
        {"jazz", "Jazz", {"Jazz Rock"}, 1},
        {"pop", "Pop", {}, 2},
        {"classical", "Classical", {"Opera"}, 3},
    };
}

inline SortingConfig config(CompilationMode mode = CompilationMode::inGenre, bool soundtracks = true)
{
    return SortingConfig{mainGenres(), mode, soundtracks};
}

// A vinyl LP of its own release; callers change fields afterwards.
inline SortableCopy copyOf(const QString &copyId, const QString &artist, std::optional<int> year,
                           const QStringList &genres = {}, const QString &title = "Album")
{
    SortableCopy copy;
    copy.copyId = copyId;
    copy.editionId = "e-" + copyId;
    copy.releaseId = "r-" + copyId;
    copy.title = title;
    copy.artistDisplay = artist;
    copy.artistId = "a-" + artist;
    copy.year = year;
    copy.genres = genres;
    return copy;
}

inline QStringList idsOf(const QList<SortableCopy> &copies)
{
    QStringList ids;
    for (const SortableCopy &copy : copies)
        ids.append(copy.copyId);
    return ids;
}

} // namespace quorvale::test
