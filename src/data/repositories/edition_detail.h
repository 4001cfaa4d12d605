#pragma once

#include "data/db/tables.h"
#include "domain/artist_credit.h"
#include "domain/enumerations.h"
#include "domain/location_info.h"
#include "domain/market_price.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace quorvale {

class DatabaseConnection;

// A live copy and where it stands (none when it stands nowhere).
struct CopyWithLocation {
    CopyRow copy;
    std::optional<LocationInfo> location;

    bool operator==(const CopyWithLocation &) const = default;
};

// Everything the album page shows of one live edition.
struct EditionDetail {
    EditionRow edition;
    ReleaseRow release;
    QList<ArtistRow> artists;          // credit order, deleted artists left out
    QList<TrackRow> tracks;            // live, by sort index
    QList<CopyWithLocation> copies;    // live, oldest first
    QList<ImageRow> images;            // live images of the edition and its release, by sort order
    QList<EditionRow> otherEditions;   // other live editions of the release with a live copy

    bool operator==(const EditionDetail &) const = default;

    MediaType mediaType() const;
    ReleaseFormat format() const;
    // The lowest front image, else the first image, else none.
    std::optional<ImageRow> frontImage() const;
};

// The stored market facts of an edition; none when the market was never checked.
struct EditionMarketPrice {
    static std::optional<MarketPrice> market(const EditionRow &edition);
};

// The reads behind the album page, on the database thread.
class EditionDetailReads {
public:
    // The tables a detail is drawn from; a change of any of them reloads it.
    static const QSet<QString> &tables();

    // None for a missing or deleted edition; throws when its release row is missing.
    static std::optional<EditionDetail> detail(DatabaseConnection &c, const QString &editionId);
    // The release's live credits in order, with their join phrases: what its artist line is made of.
    static QList<ArtistCredit> credits(DatabaseConnection &c, const QString &releaseId);
    static std::optional<LocationInfo> locationOf(DatabaseConnection &c, const std::optional<QString> &compartmentId,
                                                  const QString &copyId);
    // The copy's place in its compartment as shown (from 1): stored positions first in order, then
    // the others by artist, year, title, creation time and id; none when it is not among them.
    static std::optional<int> placeInCompartment(DatabaseConnection &c, const QString &compartmentId, const QString &copyId);
};

} // namespace quorvale
