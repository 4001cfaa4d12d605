#pragma once

#include "services/listen/listen_matching.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

// The streaming services albums can be opened in, in their fixed order.
enum class StreamingService { appleMusic, spotify, amazonMusic, youtubeMusic };

// A chosen set without duplicates; its order carries no meaning (compare with sameSet).
using StreamingServiceSet = QList<StreamingService>;

namespace streaming_service {
QList<StreamingService> all();
QString name(StreamingService service);
// "Apple Music", "Spotify", ...: brand names, never translated.
QString label(StreamingService service);
// Names joined by "," in the fixed order; "" for none.
QString format(const StreamingServiceSet &services);
// Comma-separated names, each trimmed and matched exactly; unknown names are ignored, duplicates
// count once; in the order first met.
StreamingServiceSet parse(const std::optional<QString> &text);
bool sameSet(const StreamingServiceSet &a, const StreamingServiceSet &b);
// The address that opens the query in the service: its search for the query's artist and title,
// or for the store the album page the preview search found (`appleMusicUrl`), when one is known.
// `country` is the store country (two letters).
QString link(StreamingService service, const ListenQuery &query, const std::optional<QString> &appleMusicUrl,
             const QString &country, const SearchLinkHosts &hosts = SearchLinkHosts());
} // namespace streaming_service

} // namespace quorvale
