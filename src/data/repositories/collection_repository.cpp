#include "data/repositories/collection_repository.h"

#include "data/db/app_database.h"
#include "data/repositories/catalogue_edits.h"
#include "data/repositories/collection_list_sql.h"
#include "data/repositories/collection_overview.h"
#include "data/repositories/compartment_positions.h"
#include "data/sync/sync_writer.h"

namespace quorvale {

namespace {

// Loads run as free functions with their own copies of what they read, so a load can outlive the
// stream or call that started it.
QCoro::Task<QList<CollectionItem>> loadItems(std::shared_ptr<AppDatabase> db, CollectionQuery query)
{
    BoundSql statement = CollectionListSql::build(query);
    const SqlRows rows = co_await db->select(std::move(statement.sql), std::move(statement.args));
    co_return CollectionListSql::items(rows, query);
}

QCoro::Task<CollectionStats> loadStats(std::shared_ptr<AppDatabase> db)
{
    auto body = [](DatabaseConnection &c) { return CollectionOverview::stats(c); };
    co_return co_await db->run(std::move(body));
}

QCoro::Task<std::optional<EditionDetail>> loadDetail(std::shared_ptr<AppDatabase> db, QString editionId)
{
    auto body = [editionId](DatabaseConnection &c) { return EditionDetailReads::detail(c, editionId); };
    co_return co_await db->run(std::move(body));
}

} // namespace

CollectionRepository::CollectionRepository(std::shared_ptr<AppDatabase> db, SyncWriter &writer)
    : _db(std::move(db)), _writer(writer), _positions(CompartmentPositions::of(writer))
{
}

CollectionRepository::~CollectionRepository() = default;

// --- adding -------------------------------------------------------------------------------------

QCoro::Task<AddedCopy> CollectionRepository::addToCollection(MetadataRelease release, CopyDraft draft,
                                                             QList<StoredImage> editionImages,
                                                             std::optional<QString> existingEditionId)
{
    auto body = [positions = _positions, release = std::move(release), draft = std::move(draft),
                 images = std::move(editionImages), existing = std::move(existingEditionId)](SyncTransaction &t) {
        return CatalogueAdditions(t, *positions).addToCollection(release, draft, images, existing);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<std::optional<QString>> CollectionRepository::findMatchingEdition(MetadataRelease release)
{
    auto body = [release = std::move(release)](DatabaseConnection &c) { return CatalogueAdditions::findMatchingEdition(c, release); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QString> CollectionRepository::addCopy(QString editionId, CopyDraft draft)
{
    auto body = [positions = _positions, editionId = std::move(editionId), draft = std::move(draft)](SyncTransaction &t) {
        return CatalogueAdditions(t, *positions).addCopy(editionId, draft);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<QString> CollectionRepository::addImage(QString editionId, StoredImage image, int sortOrder)
{
    auto body = [positions = _positions, editionId = std::move(editionId), image = std::move(image), sortOrder](SyncTransaction &t) {
        return CatalogueAdditions(t, *positions).addImage(editionId, image, sortOrder);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::setReleaseArtists(QString releaseId, QList<ArtistCredit> credits)
{
    auto body = [positions = _positions, releaseId = std::move(releaseId), credits = std::move(credits)](SyncTransaction &t) {
        CatalogueAdditions(t, *positions).setReleaseArtists(releaseId, credits);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::replaceTracks(QString editionId, QList<TrackInfo> tracks)
{
    auto body = [positions = _positions, editionId = std::move(editionId), tracks = std::move(tracks)](SyncTransaction &t) {
        CatalogueAdditions(t, *positions).replaceTracks(editionId, tracks);
    };
    co_await _writer.run(std::move(body));
}

// --- editing and deleting -------------------------------------------------------------------------

QCoro::Task<void> CollectionRepository::updateEditionAndRelease(QString editionId, MetadataRelease release, bool updateTracks)
{
    auto body = [positions = _positions, editionId = std::move(editionId), release = std::move(release), updateTracks](SyncTransaction &t) {
        CatalogueEdits(t, *positions).updateEditionAndRelease(editionId, release, updateTracks);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::updateCopy(QString copyId, CopyDraft draft)
{
    auto body = [positions = _positions, copyId = std::move(copyId), draft = std::move(draft)](SyncTransaction &t) {
        CatalogueEdits(t, *positions).updateCopy(copyId, draft);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::moveCopy(QString copyId, std::optional<QString> compartmentId, std::optional<int> position)
{
    auto body = [positions = _positions, copyId = std::move(copyId), compartmentId = std::move(compartmentId), position](SyncTransaction &t) {
        CatalogueEdits(t, *positions).moveCopy(copyId, compartmentId, position);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<bool> CollectionRepository::setImageKind(QString imageId, ImageKind kind)
{
    auto body = [positions = _positions, imageId = std::move(imageId), kind](SyncTransaction &t) {
        return CatalogueEdits(t, *positions).setImageKind(imageId, kind);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::makePrimaryImage(QString imageId)
{
    auto body = [positions = _positions, imageId = std::move(imageId)](SyncTransaction &t) {
        CatalogueEdits(t, *positions).makePrimaryImage(imageId);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<bool> CollectionRepository::deleteImage(QString imageId)
{
    auto body = [positions = _positions, imageId = std::move(imageId)](SyncTransaction &t) {
        return CatalogueEdits(t, *positions).deleteImage(imageId);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::deleteCopy(QString copyId)
{
    auto body = [positions = _positions, copyId = std::move(copyId)](SyncTransaction &t) {
        CatalogueEdits(t, *positions).deleteCopy(copyId);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::deleteEdition(QString editionId)
{
    auto body = [positions = _positions, editionId = std::move(editionId)](SyncTransaction &t) {
        CatalogueEdits(t, *positions).deleteEdition(editionId);
    };
    co_await _writer.run(std::move(body));
}

QCoro::Task<bool> CollectionRepository::setMarketPrice(QString editionId, std::optional<MarketPrice> price,
                                                       std::optional<qint64> linkDiscogsReleaseId)
{
    auto body = [positions = _positions, editionId = std::move(editionId), price = std::move(price), linkDiscogsReleaseId](SyncTransaction &t) {
        return CatalogueEdits(t, *positions).setMarketPrice(editionId, price, linkDiscogsReleaseId);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<bool> CollectionRepository::linkMusicBrainzRelease(QString editionId, std::optional<QString> mbReleaseId)
{
    auto body = [positions = _positions, editionId = std::move(editionId), mbReleaseId = std::move(mbReleaseId)](SyncTransaction &t) {
        return CatalogueEdits(t, *positions).linkMusicBrainzRelease(editionId, mbReleaseId);
    };
    co_return co_await _writer.run(std::move(body));
}

QCoro::Task<void> CollectionRepository::clearRefreshLog()
{
    QSet<QString> touched{QStringLiteral("refresh_log")};
    co_await _db->execute(QStringLiteral("DELETE FROM refresh_log"), {}, std::move(touched));
}

// --- browsing -------------------------------------------------------------------------------------

std::shared_ptr<CollectionItemsStream> CollectionRepository::watchItems(const CollectionQuery &query)
{
    for (auto it = _itemStreams.begin(); it != _itemStreams.end();)
        it = it->expired() ? _itemStreams.erase(it) : std::next(it);
    if (std::shared_ptr<CollectionItemsStream> shared = _itemStreams.value(query).lock())
        return shared;
    auto stream = CollectionItemsStream::create(*_db, CollectionListSql::tables(), [db = _db, query] { return loadItems(db, query); });
    _itemStreams.insert(query, stream);
    return stream;
}

QCoro::Task<QList<CollectionItem>> CollectionRepository::items(CollectionQuery query)
{
    return loadItems(_db, std::move(query));
}

std::shared_ptr<CollectionStatsStream> CollectionRepository::watchStats()
{
    return CollectionStatsStream::create(*_db, CollectionOverview::statsTables(), [db = _db] { return loadStats(db); });
}

QCoro::Task<QStringList> CollectionRepository::allGenres()
{
    auto body = [](DatabaseConnection &c) { return CollectionOverview::allGenres(c); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QStringList> CollectionRepository::allStyles()
{
    auto body = [](DatabaseConnection &c) { return CollectionOverview::allStyles(c); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<GenreGroup>> CollectionRepository::genreGroups()
{
    auto body = [](DatabaseConnection &c) { return CollectionOverview::genreGroups(c); };
    co_return co_await _db->run(std::move(body));
}

// --- detail ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<EditionDetail>> CollectionRepository::getEditionDetail(QString editionId)
{
    return loadDetail(_db, std::move(editionId));
}

std::shared_ptr<EditionDetailStream> CollectionRepository::watchEditionDetail(const QString &editionId)
{
    return EditionDetailStream::create(*_db, EditionDetailReads::tables(), [db = _db, editionId] { return loadDetail(db, editionId); });
}

QCoro::Task<std::optional<EditionRow>> CollectionRepository::editionById(QString editionId)
{
    auto body = [editionId = std::move(editionId)](DatabaseConnection &c) {
        return c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {editionId});
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<std::optional<ReleaseRow>> CollectionRepository::releaseById(QString releaseId)
{
    auto body = [releaseId = std::move(releaseId)](DatabaseConnection &c) {
        return c.selectRow<ReleasesTable>(QStringLiteral("WHERE id = ?"), {releaseId});
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<std::optional<LocationInfo>> CollectionRepository::locationOf(std::optional<QString> compartmentId, QString copyId)
{
    auto body = [compartmentId = std::move(compartmentId), copyId = std::move(copyId)](DatabaseConnection &c) {
        return EditionDetailReads::locationOf(c, compartmentId, copyId);
    };
    co_return co_await _db->run(std::move(body));
}

// --- ownership and maintenance ----------------------------------------------------------------------

QCoro::Task<QHash<QString, Ownership>> CollectionRepository::ownershipOf(QList<MetadataCandidate> candidates)
{
    auto body = [candidates = std::move(candidates)](DatabaseConnection &c) { return OwnershipLookups::ownershipOf(c, candidates); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByBarcode(QString barcodeNorm)
{
    auto body = [barcodeNorm = std::move(barcodeNorm)](DatabaseConnection &c) { return OwnershipLookups::findOwnedByBarcode(c, barcodeNorm); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByDiscogsRelease(qint64 discogsReleaseId)
{
    auto body = [discogsReleaseId](DatabaseConnection &c) { return OwnershipLookups::findOwnedByDiscogsRelease(c, discogsReleaseId); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByMbRelease(QString mbReleaseId)
{
    auto body = [mbReleaseId = std::move(mbReleaseId)](DatabaseConnection &c) { return OwnershipLookups::findOwnedByMbRelease(c, mbReleaseId); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByCatalogNumber(QString catalogNumberNorm)
{
    auto body = [catalogNumberNorm = std::move(catalogNumberNorm)](DatabaseConnection &c) {
        return OwnershipLookups::findOwnedByCatalogNumber(c, catalogNumberNorm);
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByMaster(std::optional<qint64> discogsMasterId,
                                                                       std::optional<QString> mbReleaseGroupId)
{
    auto body = [discogsMasterId, mbReleaseGroupId = std::move(mbReleaseGroupId)](DatabaseConnection &c) {
        return OwnershipLookups::findOwnedByMaster(c, discogsMasterId, mbReleaseGroupId);
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<TitleIndexEntry>> CollectionRepository::ownedTitleIndex()
{
    auto body = [](DatabaseConnection &c) { return OwnershipLookups::ownedTitleIndex(c); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<RefreshCandidate>> CollectionRepository::refreshCandidates(bool includeMissingFront)
{
    auto body = [includeMissingFront](DatabaseConnection &c) { return OwnershipLookups::refreshCandidates(c, includeMissingFront); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QStringList> CollectionRepository::referencedImageHashes()
{
    auto body = [](DatabaseConnection &c) { return OwnershipLookups::referencedImageHashes(c); };
    co_return co_await _db->run(std::move(body));
}

} // namespace quorvale
