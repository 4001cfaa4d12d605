#pragma once

#include "services/listen/listen_models.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvale {

class ListenPlayer;

// One found album as its card shows it: the head (artwork, title, artist, "source · caption") and
// one row per track with its play button.
//
// Row roles: trackId, label ("3. Title", the number left out when there is none), duration ("3:07",
// empty without a length), playing, playable, playTooltip.
class ListenAlbumModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Albums come from the listen sheet's searches.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString artist READ artist CONSTANT)
    Q_PROPERTY(QString artworkUrl READ artworkUrl CONSTANT)
    Q_PROPERTY(QString collectionViewUrl READ collectionViewUrl CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool online READ online CONSTANT)

public:
    enum Role { TrackIdRole = Qt::UserRole + 1, LabelRole, DurationRole, PlayingRole, PlayableRole, PlayTooltipRole };

    ListenAlbumModel(ListenAlbum album, QString caption, std::shared_ptr<ListenPlayer> player,
                     QObject *parent = nullptr);

    const ListenAlbum &album() const { return _album; }
    QString title() const { return _album.title; }
    QString artist() const { return _album.artist; }
    QString artworkUrl() const { return _album.artworkUrl.value_or(QString()); }
    QString collectionViewUrl() const { return _album.collectionViewUrl.value_or(QString()); }
    QString sourceName() const;
    QString subtitle() const;
    bool online() const { return _album.source == ListenSource::appleMusic; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Stops the row's track when it plays, else plays it.
    Q_INVOKABLE void toggle(int row);

    // "3:07": a length in milliseconds to whole seconds (halves away from zero); empty without one.
    static QString trackLength(std::optional<qint64> durationMs);

private:
    bool canPlay(const ListenTrack &track) const;

    ListenAlbum _album;
    QString _caption;
    std::shared_ptr<ListenPlayer> _player;
};

} // namespace quorvale
