#pragma once

#include "services/listen/listen_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

// One line of a record's tracklist as the collection or a catalogue gives it.
struct RecordTrack {
    QString position; // as printed: "A1", "3"
    QString title;
    std::optional<QString> artist;
    std::optional<int> durationSec;

    bool operator==(const RecordTrack &) const = default;
};

// The track that plays for one line, with the album it belongs to.
struct TrackMatch {
    ListenAlbum album;
    ListenTrack track;

    bool operator==(const TrackMatch &) const = default;
};

// Which found track plays for which line of a tracklist, and what to tell about it.
struct TrackSources {
    std::optional<ListenAlbum> library;
    std::optional<ListenAlbum> online;
    QMap<int, TrackMatch> byIndex; // by the 0-based line index
    // The two searches' error texts, one per line.
    std::optional<QString> notes;
    // Few lines matched the album found: the tracklist may be wrong.
    std::optional<QString> mismatch;

    // Where the matched lines play from, or that nothing was found.
    QString summary() const;

    bool operator==(const TrackSources &) const = default;
};

// Matches the lines to the playable tracks of each source on its own; a line's library track wins
// over its preview.
TrackSources combineTrackSources(const QList<RecordTrack> &tracks, const std::optional<ListenAlbum> &library,
                                 const std::optional<ListenAlbum> &online, const QStringList &notes);

} // namespace quorvale
