#pragma once

#include "services/listen/track_sources.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class ListenPlayer;

// The lines of a playable tracklist. Roles: position, title, artist (empty for none), duration
// ("m:ss"), matched (a track plays for the line), playing (that track plays now).
class TracklistRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { PositionRole = Qt::UserRole + 1, TitleRole, ArtistRole, DurationRole, MatchedRole, PlayingRole };

    explicit TracklistRowsModel(QObject *parent = nullptr);

    // The player whose state the rows follow; none: nothing plays.
    void follow(std::shared_ptr<ListenPlayer> player);
    void show(QList<RecordTrack> tracks, TrackSources sources);

    const QList<RecordTrack> &tracks() const { return _tracks; }
    const TrackSources &sources() const { return _sources; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isPlaying(int row) const;

    QList<RecordTrack> _tracks;
    TrackSources _sources;
    std::shared_ptr<ListenPlayer> _player;
};

} // namespace quorvale
