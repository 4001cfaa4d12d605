#pragma once

#include "data/repositories/catalogue_additions.h"
#include "domain/market_price.h"

#include <QString>

#include <optional>

namespace quorvale {

// Changes and deletions of catalogue entries inside one SyncWriter run (database thread). Deleting
// sets the deleted flag; deleting an edition takes everything that belongs only to it along.
// Every operation that moves copies in or out of a compartment renumbers it in the same run, so
// an edit is all or nothing.
class CatalogueEdits {
public:
    CatalogueEdits(SyncTransaction &t, CompartmentPositions &positions);

    // Rewrites the release and the edition from the release data; nothing when the edition is
    // missing. Credits are replaced only when the artist names differ.
    void updateEditionAndRelease(const QString &editionId, const MetadataRelease &release, bool updateTracks = true);
    void updateCopy(const QString &copyId, const CopyDraft &draft);
    // No compartment takes the copy off the shelf.
    void moveCopy(const QString &copyId, const std::optional<QString> &compartmentId,
                  const std::optional<int> &position = std::nullopt);
    std::optional<QString> compartmentOf(const QString &copyId);
    bool setImageKind(const QString &imageId, ImageKind kind);
    // The image becomes the only front image, first in order; throws when there is no such row.
    void makePrimaryImage(const QString &imageId);
    bool deleteImage(const QString &imageId);
    // Nothing for a missing or already deleted copy; the edition goes with its last live copy.
    void deleteCopy(const QString &copyId);
    void deleteEdition(const QString &editionId);
    // Records a market lookup: with a price its facts, always the time of the check; with a link
    // also the Discogs release id and page.
    bool setMarketPrice(const QString &editionId, const std::optional<MarketPrice> &price,
                        const std::optional<qint64> &linkDiscogsReleaseId = std::nullopt);
    bool linkMusicBrainzRelease(const QString &editionId, const std::optional<QString> &mbReleaseId);

    // The release page of a Discogs release id.
    static QString discogsReleaseUrl(qint64 releaseId);

private:
    void softDeleteWhere(const QString &table, const QString &where, const QVariantList &args);

    SyncTransaction &_t;
    DatabaseConnection &_c;
    CompartmentPositions &_positions;
    CatalogueAdditions _additions;
};

} // namespace quorvale
