#pragma once

#include "app/components/gadget_list_model.h"
#include "services/listen/track_sources.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// One printed line of a record's tracklist, known by its place in the list: positions repeat or
// are missing on some releases. An empty artist is the release's; a duration below zero is
// unknown.
struct RecordTrackRow {
    Q_GADGET
    QML_VALUE_TYPE(recordTrack)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(QString position MEMBER position)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(int durationSec MEMBER durationSec)

public:
    int line = 0;
    QString position;
    QString title;
    QString artist;
    int durationSec = -1;

    bool operator==(const RecordTrackRow &) const = default;
};

// A record's tracklist as the pages show it and hand it to the playable tracklist.
class RecordTracksModel : public quorvale::GadgetListModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit RecordTracksModel(QObject *parent = nullptr);

    void setTracks(const QList<RecordTrack> &tracks);
    QList<RecordTrack> tracks() const;
};

} // namespace quorvale
