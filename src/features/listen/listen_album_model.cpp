/*
 * Presents one found album as a list of tracks and passes play requests to the shared player. The
 * model keeps no playing state of its own: data() asks the player each time, and the player's
 * stateChanged signal makes views read the affected roles again. Whether the album is online
 * decides both which tracks can be played and how the play button is described.
 */
#include "features/listen/listen_album_model.h"

#include "l10n/l10n_lookup.h"
#include "services/listen/listen_player.h"

#include <cmath>

namespace quorvale {

ListenAlbumModel::ListenAlbumModel(ListenAlbum album, QString caption, std::shared_ptr<ListenPlayer> player,
                                   QObject *parent)
    : QAbstractListModel(parent), _album(std::move(album)), _caption(std::move(caption)), _player(std::move(player))
{
    // All rows are announced, because a change of track affects the row that stops as well as the
    // one that starts. An album without tracks is skipped, as it has no first or last index to
    // name.
    connect(_player.get(), &ListenPlayer::stateChanged, this, [this] {
        if (!_album.tracks.isEmpty())
            emit dataChanged(index(0), index(rowCount() - 1), {PlayingRole, PlayTooltipRole});
    });
}

QString ListenAlbumModel::sourceName() const
{
    return listen_source::name(_album.source);
}

QString ListenAlbumModel::subtitle() const
{
    return listen_source::label(_album.source) + QStringLiteral(" · ") + _caption;
}

int ListenAlbumModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(_album.tracks.size());
}

// An online track needs a preview address; any other track goes by its own playable flag.
bool ListenAlbumModel::canPlay(const ListenTrack &track) const
{
    return online() ? track.previewUrl.has_value() : track.playable;
}

QVariant ListenAlbumModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _album.tracks.size())
        return {};
    const ListenTrack &track = _album.tracks[index.row()];
    const bool playing = _player->state().isPlaying(_album, track);
    switch (role) {
    case TrackIdRole:
        return track.id;
    case LabelRole:
        return track.number ? QString::number(*track.number) + QStringLiteral(". ") + track.title : track.title;
    case DurationRole:
        return trackLength(track.durationMs);
    case PlayingRole:
        return playing;
    case PlayableRole:
        return canPlay(track);
    case PlayTooltipRole: {
        const AppLocalizations &l10n = currentL10n();
        // Playing takes precedence, so the button of a running preview offers to stop it.
        return playing ? l10n.listenStop() : online() ? l10n.listenPlayPreview() : l10n.listenPlay();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ListenAlbumModel::roleNames() const
{
    return {{TrackIdRole, "trackId"},   {LabelRole, "label"},       {DurationRole, "duration"},
            {PlayingRole, "playing"},   {PlayableRole, "playable"}, {PlayTooltipRole, "playTooltip"}};
}

void ListenAlbumModel::toggle(int row)
{
    // Checks the row before canPlay() reads the track, so an outdated row number from QML does
    // nothing.
    if (row < 0 || row >= _album.tracks.size() || !canPlay(_album.tracks[row]))
        return;
    _player->toggle(_album, _album.tracks[row]);
}

QString ListenAlbumModel::trackLength(std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs <= 0)
        return {};
    // Rounding comes before the split into minutes and seconds, so 59500 ms becomes 60 s and reads
    // "1:00", not "0:60". Seconds are padded to two digits, and a positive length under half a
    // second reads "0:00".
    const qint64 seconds = std::llround(double(*durationMs) / 1000.0);
    return QString::number(seconds / 60) + u':' + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace quorvale
