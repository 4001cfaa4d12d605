#pragma once

#include "data/repositories/catalogue_additions.h"
#include "data/repositories/collection_query.h"
#include "data/repositories/edition_detail.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/ownership_lookups.h"
#include "domain/market_price.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvale {

class AppDatabase;
class CompartmentPositions;
class SyncWriter;

using CollectionItemsStream = LiveStream<QList<CollectionItem>>;
using CollectionStatsStream = LiveStream<CollectionStats>;
using EditionDetailStream = LiveStream<std::optional<EditionDetail>>;

// The catalogue as screens and services read and write it: adding records, editing and deleting
// entries, the browser's lists, the album page's detail and the ownership lookups. Every write is
// one SyncWriter run; reads never go through the writer. Lives on the thread that owns the
// database object; the writer must outlive it.
class CollectionRepository {
public:
    CollectionRepository(std::shared_ptr<AppDatabase> db, SyncWriter &writer);
    ~CollectionRepository();
    CollectionRepository(const CollectionRepository &) = delete;
    CollectionRepository &operator=(const CollectionRepository &) = delete;

    // The writer's compartment numbering.
    CompartmentPositions &positions() const { return *_positions; }

    // --- adding ---------------------------------------------------------------------------------
    // In one run: the edition (existingEditionId must name a live edition; else found by catalogue
    // ids or created with its release and artists), a copy from the draft, and the images the
    // edition does not have yet.
    QCoro::Task<AddedCopy> addToCollection(MetadataRelease release, CopyDraft draft, QList<StoredImage> editionImages = {},
                                           std::optional<QString> existingEditionId = std::nullopt);
    QCoro::Task<std::optional<QString>> findMatchingEdition(MetadataRelease release);
    QCoro::Task<QString> addCopy(QString editionId, CopyDraft draft);
    QCoro::Task<QString> addImage(QString editionId, StoredImage image, int sortOrder);
    QCoro::Task<void> setReleaseArtists(QString releaseId, QList<ArtistCredit> credits);
    QCoro::Task<void> replaceTracks(QString editionId, QList<TrackInfo> tracks);

    // --- editing and deleting -------------------------------------------------------------------
    QCoro::Task<void> updateEditionAndRelease(QString editionId, MetadataRelease release, bool updateTracks = true);
    QCoro::Task<void> updateCopy(QString copyId, CopyDraft draft);
    QCoro::Task<void> moveCopy(QString copyId, std::optional<QString> compartmentId, std::optional<int> position = std::nullopt);
    QCoro::Task<bool> setImageKind(QString imageId, ImageKind kind);
    QCoro::Task<void> makePrimaryImage(QString imageId);
    QCoro::Task<bool> deleteImage(QString imageId);
    QCoro::Task<void> deleteCopy(QString copyId);
    QCoro::Task<void> deleteEdition(QString editionId);
    QCoro::Task<bool> setMarketPrice(QString editionId, std::optional<MarketPrice> price,
                                     std::optional<qint64> linkDiscogsReleaseId = std::nullopt);
    QCoro::Task<bool> linkMusicBrainzRelease(QString editionId, std::optional<QString> mbReleaseId);
    // Empties the bulk refresh's local log; nothing is recorded as a change.
    QCoro::Task<void> clearRefreshLog();
    // Notes the bulk refresh's attempt at an edition in its local log, replacing an earlier one.
    QCoro::Task<void> noteRefreshAttempt(QString editionId, qint64 attemptedAt, QString result);

    // --- browsing -------------------------------------------------------------------------------
    // The list for a query, current after every committed change of the tables it reads. Equal
    // queries share one stream while anyone holds it.
    std::shared_ptr<CollectionItemsStream> watchItems(const CollectionQuery &query);
    // One load of the same list.
    QCoro::Task<QList<CollectionItem>> items(CollectionQuery query);
    std::shared_ptr<CollectionStatsStream> watchStats();
    QCoro::Task<QStringList> allGenres();
    QCoro::Task<QStringList> allStyles();
    QCoro::Task<QList<GenreGroup>> genreGroups();

    // --- detail ---------------------------------------------------------------------------------
    QCoro::Task<std::optional<EditionDetail>> getEditionDetail(QString editionId);
    std::shared_ptr<EditionDetailStream> watchEditionDetail(const QString &editionId);
    // The rows by id, deleted or not.
    QCoro::Task<std::optional<EditionRow>> editionById(QString editionId);
    QCoro::Task<std::optional<ReleaseRow>> releaseById(QString releaseId);
    QCoro::Task<QList<ArtistCredit>> releaseCredits(QString releaseId);
    QCoro::Task<std::optional<LocationInfo>> locationOf(std::optional<QString> compartmentId, QString copyId);

    // --- ownership and maintenance --------------------------------------------------------------
    QCoro::Task<QHash<QString, Ownership>> ownershipOf(QList<MetadataCandidate> candidates);
    QCoro::Task<QList<EditionRow>> findOwnedByBarcode(QString barcodeNorm);
    QCoro::Task<QList<EditionRow>> findOwnedByDiscogsRelease(qint64 discogsReleaseId);
    QCoro::Task<QList<EditionRow>> findOwnedByMbRelease(QString mbReleaseId);
    QCoro::Task<QList<EditionRow>> findOwnedByCatalogNumber(QString catalogNumberNorm);
    QCoro::Task<QList<EditionRow>> findOwnedByMaster(std::optional<qint64> discogsMasterId,
                                                     std::optional<QString> mbReleaseGroupId);
    QCoro::Task<QList<TitleIndexEntry>> ownedTitleIndex();
    QCoro::Task<QList<RefreshCandidate>> refreshCandidates(bool includeMissingFront);
    QCoro::Task<QStringList> referencedImageHashes();

private:
    // One run of the writer around a step of CatalogueAdditions or CatalogueEdits.
    template<typename Step, typename F>
    auto inRun(F step);

    std::shared_ptr<AppDatabase> _db;
    SyncWriter &_writer;
    std::shared_ptr<CompartmentPositions> _positions;
    QHash<CollectionQuery, std::weak_ptr<CollectionItemsStream>> _itemStreams;
};

} // namespace quorvale
