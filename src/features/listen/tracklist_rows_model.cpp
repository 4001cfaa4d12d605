/*
 * Presents a list of tracks as rows for a QML view, together with the sources that say which rows
 * can be played. The list and the sources are replaced together, because the sources are looked up
 * by row number. The player is only read: its state changes make the view ask again for the
 * playing flag, which is worked out on each request and not stored.
 */
#include "features/listen/tracklist_rows_model.h"

#include "l10n/formats.h"
#include "services/listen/listen_player.h"

namespace quorvale {

TracklistRowsModel::TracklistRowsModel(QObject *parent) : QAbstractListModel(parent) {}

void TracklistRowsModel::follow(std::shared_ptr<ListenPlayer> player)
{
    _player = std::move(player);
    connect(_player.get(), &ListenPlayer::stateChanged, this, [this] {
        // An empty list has no last row to name, so the range would be invalid.
        if (!_tracks.isEmpty())
            emit dataChanged(index(0), index(rowCount() - 1), {PlayingRole});
    });
}

// Only the number of rows decides between an update in place and a full reset; the tracks
// themselves are not compared.
void TracklistRowsModel::show(QList<RecordTrack> tracks, TrackSources sources)
{
    if (tracks.size() == _tracks.size()) {
        // Same lines (a new search result): the rows stay, so focus and scrolling stay too.
        _tracks = std::move(tracks);
        _sources = std::move(sources);
        if (!_tracks.isEmpty())
            emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    beginResetModel();
    _tracks = std::move(tracks);
    _sources = std::move(sources);
    endResetModel();
}

int TracklistRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_tracks.size());
}

bool TracklistRowsModel::isPlaying(int row) const
{
    // A row without a source is never playing, even when the player runs.
    const auto match = _sources.byIndex.constFind(row);
    return _player && match != _sources.byIndex.constEnd() && _player->state().isPlaying(match->album, match->track);
}

QVariant TracklistRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _tracks.size())
        return {};
    const RecordTrack &track = _tracks[index.row()];
    switch (role) {
    case PositionRole:
        return track.position;
    case TitleRole:
        return track.title;
    case ArtistRole:
        return track.artist.value_or(QString());
    case DurationRole:
        return formatDuration(track.durationSec ? std::optional<qint64>(*track.durationSec) : std::nullopt);
    case MatchedRole:
        return _sources.byIndex.contains(index.row());
    case PlayingRole:
        return isPlaying(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> TracklistRowsModel::roleNames() const
{
    return {{PositionRole, "position"}, {TitleRole, "title"},     {ArtistRole, "artist"},
            {DurationRole, "duration"}, {MatchedRole, "matched"}, {PlayingRole, "playing"}};
}

} // namespace quorvale
