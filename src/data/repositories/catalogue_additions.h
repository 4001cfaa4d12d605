#pragma once

#include "data/db/tables.h"
#include "domain/copy_draft.h"
#include "domain/metadata_release.h"
#include "domain/stored_image.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvale {

class CompartmentPositions;
class DatabaseConnection;
class SyncTransaction;

// What addToCollection made: the new copy and the edition it belongs to.
struct AddedCopy {
    QString copyId;
    QString editionId;

    bool operator==(const AddedCopy &) const = default;
};

// How a record enters the collection, inside one SyncWriter run (database thread). Nothing is
// created twice when an identifier already names it, and an existing row only ever gets its empty
// identifier columns filled.
class CatalogueAdditions {
public:
    CatalogueAdditions(SyncTransaction &t, CompartmentPositions &positions);

    // The edition (existingEditionId, which must name a live edition, else a new or matching one),
    // a copy from the draft, and each image whose hash the edition does not have yet.
    AddedCopy addToCollection(const MetadataRelease &release, const CopyDraft &draft,
                              const QList<StoredImage> &editionImages = {},
                              const std::optional<QString> &existingEditionId = std::nullopt);

    // A live edition with the release's Discogs release id, else its MusicBrainz release id.
    static std::optional<QString> findMatchingEdition(DatabaseConnection &c, const MetadataRelease &release);
    QString findOrCreateEdition(const MetadataRelease &release);
    QString createEdition(const QString &releaseId, const MetadataRelease &release);
    QString findOrCreateRelease(const MetadataRelease &release);
    QString createRelease(const MetadataRelease &release);
    // Replaces every live credit of the release with new rows for the credits, in order.
    void setReleaseArtists(const QString &releaseId, const QList<ArtistCredit> &credits);
    QString findOrCreateArtist(const ArtistCredit &credit);
    // Rewrites the edition's live tracks by index; surplus rows are deleted.
    void replaceTracks(const QString &editionId, const QList<TrackInfo> &tracks);
    QString addCopy(const QString &editionId, const CopyDraft &draft);
    QString addImage(const QString &editionId, const StoredImage &image, int sortOrder);

    // The edition columns written from a release: for a new edition with zero times, for an
    // existing one without them; absent values clear their columns.
    static EditionsCompanion editionCompanion(const QString &editionId, const QString &releaseId,
                                              const MetadataRelease &release, bool isNew);
    // The copy columns a draft writes (without edition, creation time and extra).
    static CopiesCompanion copyColumns(const QString &copyId, const CopyDraft &draft);

private:
    std::optional<QString> findRelease(const MetadataRelease &release, const QString &artistLine);
    std::optional<ArtistRow> findArtist(const ArtistCredit &credit);

    SyncTransaction &_t;
    DatabaseConnection &_c;
    CompartmentPositions &_positions;
};

} // namespace quorvale
