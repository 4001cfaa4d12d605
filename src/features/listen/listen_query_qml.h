#pragma once

#include "services/listen/listen_models.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

struct MetadataCandidate;

// A listening query as QML passes it from a page to the listen views: an empty barcode is none.
struct ListenQueryValue {
    Q_GADGET
    QML_VALUE_TYPE(listenQuery)
    Q_PROPERTY(QString artist MEMBER artist)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString barcode MEMBER barcode)

public:
    QString artist;
    QString title;
    QString barcode;

    static ListenQueryValue of(const ListenQuery &query);
    ListenQuery query() const;

    bool operator==(const ListenQueryValue &) const = default;
};

// The listening query of an online catalogue's search hit: its artist, its title and its first
// barcode.
ListenQuery listenQueryFor(const MetadataCandidate &candidate);

// Queries as a catalogue hit's tile carries them: {artist, title, barcode}; a missing, null or
// empty barcode is none.
ListenQuery listenQueryFromMap(const QVariantMap &map);
QVariantMap listenQueryToMap(const ListenQuery &query);

} // namespace quorvale
