/*
 * Converts a tracklist into list rows and back, storing a missing artist as an empty text and a
 * missing duration as -1, and turning both into nullopt again on the way out.
 */
#include "features/listen/record_tracks_model.h"

namespace quorvale {

RecordTracksModel::RecordTracksModel(QObject *parent)
    : GadgetListModel(RecordTrackRow::staticMetaObject, "line", parent)
{
}

void RecordTracksModel::setTracks(const QList<RecordTrack> &tracks)
{
    QList<RecordTrackRow> rows;
    rows.reserve(tracks.size());
    // rows.size() is read before the row is added, so lines count from 0 and stay unique where
    // positions repeat.
    for (const RecordTrack &track : tracks)
        rows.append({int(rows.size()), track.position, track.title, track.artist.value_or(QString()),
                     track.durationSec.value_or(-1)});
    setRows(rows);
}

QList<RecordTrack> RecordTracksModel::tracks() const
{
    QList<RecordTrack> tracks;
    tracks.reserve(count());
    for (int line = 0; line < count(); ++line) {
        const RecordTrackRow row = get(line).value<RecordTrackRow>();
        tracks.append({row.position, row.title, row.artist.isEmpty() ? std::nullopt : std::optional<QString>(row.artist),
                       row.durationSec < 0 ? std::nullopt : std::optional<int>(row.durationSec)});
    }
    return tracks;
}

} // namespace quorvale
