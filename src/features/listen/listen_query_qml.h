#pragma once

#include "services/listen/listen_models.h"

#include <QVariantMap>

namespace quorvale {

struct MetadataCandidate;

// The listening query of an online catalogue's search hit: its artist, its title and its first
// barcode.
ListenQuery listenQueryFor(const MetadataCandidate &candidate);

// Queries as QML hands them over: {artist, title, barcode}; a missing, null or empty barcode is
// none.
ListenQuery listenQueryFromMap(const QVariantMap &map);
QVariantMap listenQueryToMap(const ListenQuery &query);

} // namespace quorvale
