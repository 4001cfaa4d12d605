/*
 * Serves the collection's reads and writes as coroutines that hand their work to the database and
 * resume with its result. Reads run on the database directly, while edits of the catalogue go
 * through the sync writer by way of inRun, and the refresh log is written straight to the
 * database. Watched lists, counters and details are streams whose loads own copies of their
 * arguments, so a load does not reach back into the repository. A long list may deliver its first
 * page as a preview before the whole is read, and watchers of equal queries share one stream.
 */
#include "data/repositories/collection_repository.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/run_on_worker.h"
#include "data/db/app_database.h"
#include "data/db/reading_connections.h"
#include "data/repositories/catalogue_edits.h"
#include "data/repositories/collection_list_sql.h"
#include "data/repositories/collection_entries.h"
#include "data/repositories/collection_overview.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/owned_title_index_cache.h"
#include "data/sync/sync_writer.h"

namespace quorvale {

namespace {

// Loads run as free functions with their own copies of what they read, so a load can outlive the
// stream or call that started it.
QCoro::Task<QList<CollectionItem>> loadItems(std::shared_ptr<AppDatabase> db, CollectionQuery query)
{
    // The statement's text and arguments are moved into the call, but the query is kept: it is a
    // by-value parameter that lives across the suspension and is needed again to turn the rows
    // into items.
    BoundSql statement = CollectionListSql::build(query);
    const SqlRows rows = co_await db->select(std::move(statement.sql), std::move(statement.args));
    co_return CollectionListSql::items(rows, query);
}

// The most entries a first page of a list holds: a screenful and more at any window size.
constexpr int kFirstPage = 100;

// The query's entries of these editions, read by the list statement for them alone, in the query's
// order (the ids are no search hits to keep in order).
QList<CollectionItem> entriesOf(DatabaseConnection &c, const CollectionQuery &query, QStringList ids)
{
    // The query's other restrictions and its sort order stay in the copy. The limit goes because
    // the ids have already been cut to it.
    CollectionQuery some = query;
    some.ids = std::move(ids);
    some.limit.reset();
    const BoundSql statement = CollectionListSql::build(some);
    // The original query is passed here, not the narrowed one, so the ids put in above are not
    // taken for ids the caller asked for.
    return CollectionListSql::items(c.select(statement.sql, statement.args), query);
}

// The edition ids of the query's first `count` entries, found without reading every entry's cover
// and place.
QStringList pageIds(DatabaseConnection &c, const CollectionQuery &query, int count)
{
    QStringList ids;
    const auto scan = [&](std::optional<int> candidates) {
        const BoundSql page = CollectionListSql::buildPage(query, count, candidates);
        // A second scan replaces what the first one found, so the list must start empty each time.
        ids.clear();
        c.scan(page.sql, page.args, [&ids](const SqlCursor &row) { ids.append(row.text(0)); });
    };
    // Editions without a live copy are few, so four pages of candidates nearly always hold a page.
    bool found = false;
    // The narrow scan is tried just for queries the statement builder allows it for. It looks at 4
    // * 100 = 400 candidates, and its result counts if it fills the page.
    if (CollectionListSql::pagesFromCandidates(query)) {
        scan(4 * kFirstPage);
        // A limit below the page size lowers what is enough: with a limit of 30 and a count of
        // 100, 30 ids will do. Without a limit, 100 are needed.
        found = ids.size() >= std::min(CollectionListSql::limitOf(query).value_or(count), count);
    }
    // Too few ids can mean a small collection or too many candidates dropped. The two look the
    // same here, so the scan is repeated without a bound on the candidates.
    if (!found)
        scan(std::nullopt);
    return ids;
}

// The query's first entries, read by the list statement for them alone.
QList<CollectionItem> firstPage(DatabaseConnection &c, const CollectionQuery &query)
{
    // Two steps: the ids decide which entries belong to the page, then the list statement reads
    // those entries in full and puts them in the query's order.
    return entriesOf(c, query, pageIds(c, query, kFirstPage));
}

// How a list's first page is to be found, decided on the database thread: none when the list is
// short or its entries are at hand; else beside the database thread on a reading connection, so the
// whole list is read meanwhile, or, without one, on the database thread before the whole.
struct PageStart {
    // At most one of the two members is set. A page is ready to show, a reader means the page is
    // still to be read with it, and neither means there is no preview.
    std::optional<QList<CollectionItem>> page;
    std::shared_ptr<ReadingConnections::Lease> reader;

    static PageStart of(DatabaseConnection &c, const CollectionQuery &query)
    {
        const std::optional<int> limit = CollectionListSql::limitOf(query);
        // No preview for a list of given ids, for a limit of up to 100 entries, or when the kept
        // entries can answer without reading the whole collection.
        if (query.ids || (limit && *limit <= kFirstPage) || !CollectionEntries::wouldReadAll(c))
            return {};
        // Another connection does not see what an open transaction has not committed yet, so
        // inside a transaction the page is read on this connection instead.
        if (const std::shared_ptr<ReadingConnections> readers = c.inTransaction() ? nullptr : ReadingConnections::of(c)) {
            // A failure to get a reader is logged and falls through to the last line, so the
            // preview comes later but the list still loads.
            try {
                return {std::nullopt, readers->take()};
            } catch (const std::exception &error) {
                // Found here instead.
                logCaught(lcDatabase, QStringLiteral("Opening a reading connection"), error);
            }
        }
        return {firstPage(c, query), nullptr};
    }
};

// Streams list from the entries kept beside the connection, which follow every write it makes.
// A list of a few editions (search hits) reads only their rows while the entries would first have
// to read the whole collection again, and so does a list that ends within a page (the latest
// additions, say). Reading the whole collection takes a while, so a long list shows its first page
// before.
QCoro::Task<QList<CollectionItem>> listItems(std::shared_ptr<AppDatabase> db, CollectionQuery query,
                                             CollectionItemsStream::Preview preview)
{
    // This first visit to the database thread settles how the preview is found; the whole list is
    // read in a separate visit further down.
    auto deciding = [query](DatabaseConnection &c) { return PageStart::of(c, query); };
    auto decided = db->run(std::move(deciding));
    PageStart start = co_await std::move(decided);
    // The page was already read during the decision, so it can be shown before the long read is
    // queued.
    if (start.page)
        preview(std::move(*start.page));
    // Captures the query by value because it runs later on the database thread. It chooses between
    // three reads, and the order of the tests matters: ids first, then a short limit, then the
    // kept entries.
    auto body = [query](DatabaseConnection &c) {
        // Whether the entries need a full read is asked again here and not taken over from the
        // decision, as other work can have run on the database thread in between.
        if (query.ids && CollectionEntries::wouldReadAll(c)) {
            // The caller's ids stay in the query passed to both calls, unlike in entriesOf.
            const BoundSql statement = CollectionListSql::build(query);
            return CollectionListSql::items(c.select(statement.sql, statement.args), query);
        }
        const std::optional<int> limit = CollectionListSql::limitOf(query);
        // The limit itself serves as the page size: a limit of 20 looks for 20 ids and then reads
        // those 20 entries in full.
        if (!query.ids && limit && *limit <= kFirstPage && CollectionEntries::wouldReadAll(c))
            return entriesOf(c, query, pageIds(c, query, *limit));
        // Reached when the entries are at hand, or when the list is long enough that reading the
        // whole collection is worth it.
        return CollectionEntries::of(c).list(query);
    };
    if (start.reader) {
        // The closure takes over the lease, which keeps the connection available for as long as
        // the page is being read.
        auto paging = [reader = std::move(start.reader), query]() -> std::optional<QList<CollectionItem>> {
            // The exception is turned into an empty result on the worker, so a failed preview does
            // not end the load before the whole list has been tried.
            try {
                return firstPage(reader->connection(), query);
            } catch (const std::exception &error) {
                logCaught(lcDatabase, QStringLiteral("Reading the first page of the collection"), error);
                return std::nullopt; // the whole list reports what fails
            }
        };
        // Found before the whole is begun, which would otherwise take the processors the page and
        // the screen showing it need.
        std::optional<QList<CollectionItem>> page = co_await runOnWorker(&ReadingConnections::threads(), std::move(paging));
        // The preview is handed over before the whole list is started, so an early page cannot
        // replace the finished list.
        if (page)
            preview(std::move(*page));
    }
    // Errors raised in this read are not caught here: they leave the coroutine and reach whoever
    // awaits the load.
    auto whole = db->run(std::move(body));
    co_return co_await std::move(whole);
}

QCoro::Task<CollectionStats> loadStats(std::shared_ptr<AppDatabase> db)
{
    auto body = [](DatabaseConnection &c) { return CollectionOverview::stats(c); };
    co_return co_await db->run(std::move(body));
}

QCoro::Task<std::optional<EditionDetail>> loadDetail(std::shared_ptr<AppDatabase> db, QString editionId)
{
    // Both the single read and the stream of an edition's detail come through here, so they give
    // the same result for the same edition.
    auto body = [editionId](DatabaseConnection &c) { return EditionDetailReads::detail(c, editionId); };
    co_return co_await db->run(std::move(body));
}

} // namespace

CollectionRepository::CollectionRepository(std::shared_ptr<AppDatabase> db, SyncWriter &writer)
    : _db(std::move(db)), _writer(writer), _positions(CompartmentPositions::of(writer))
{
}

CollectionRepository::~CollectionRepository() = default;

// Runs one step of catalogue work inside a sync transaction. Callers name the Step class
// themselves, as it cannot be deduced, and whatever the step returns becomes the result of the
// run. The return type is deduced too, so this definition must stand above the calls that use it.
template<typename Step, typename F>
auto CollectionRepository::inRun(F step)
{
    // The closure runs after the calling method has returned, so steps must capture their
    // arguments by value. It takes its own handle on the positions and does not capture the
    // repository.
    auto body = [positions = _positions, step = std::move(step)](SyncTransaction &t) {
        // A fresh Step is made for each run because it is bound to this transaction; nothing of it
        // may be kept afterwards.
        Step steps(t, *positions);
        return step(steps);
    };
    return _writer.run(std::move(body));
}

// --- adding ---------------------------------------------------------------------------------------

QCoro::Task<AddedCopy> CollectionRepository::addToCollection(MetadataRelease release, CopyDraft draft,
                                                             QList<StoredImage> editionImages,
                                                             std::optional<QString> existingEditionId)
{
    // The arguments are moved into the closure, since the parameters are gone by the time it runs.
    // An absent existing edition is passed on as absent, leaving that case to CatalogueAdditions.
    return inRun<CatalogueAdditions>([release = std::move(release), draft = std::move(draft), images = std::move(editionImages),
                                      existing = std::move(existingEditionId)](CatalogueAdditions &add) {
        return add.addToCollection(release, draft, images, existing);
    });
}

QCoro::Task<std::optional<QString>> CollectionRepository::findMatchingEdition(MetadataRelease release)
{
    // A lookup without changes, so it runs on the database directly and opens no sync transaction.
    return _db->run([release = std::move(release)](DatabaseConnection &c) { return CatalogueAdditions::findMatchingEdition(c, release); });
}

QCoro::Task<QString> CollectionRepository::addCopy(QString editionId, CopyDraft draft)
{
    return inRun<CatalogueAdditions>([editionId = std::move(editionId), draft = std::move(draft)](CatalogueAdditions &add) {
        return add.addCopy(editionId, draft);
    });
}

QCoro::Task<QString> CollectionRepository::addImage(QString editionId, StoredImage image, int sortOrder)
{
    return inRun<CatalogueAdditions>([editionId = std::move(editionId), image = std::move(image), sortOrder](CatalogueAdditions &add) {
        return add.addImage(editionId, image, sortOrder);
    });
}

QCoro::Task<void> CollectionRepository::setReleaseArtists(QString releaseId, QList<ArtistCredit> credits)
{
    // The closure returns nothing, and inRun passes that through as well, so void steps need no
    // special form.
    return inRun<CatalogueAdditions>([releaseId = std::move(releaseId), credits = std::move(credits)](CatalogueAdditions &add) {
        add.setReleaseArtists(releaseId, credits);
    });
}

QCoro::Task<void> CollectionRepository::replaceTracks(QString editionId, QList<TrackInfo> tracks)
{
    return inRun<CatalogueAdditions>([editionId = std::move(editionId), tracks = std::move(tracks)](CatalogueAdditions &add) {
        add.replaceTracks(editionId, tracks);
    });
}

// --- editing and deleting -------------------------------------------------------------------------

QCoro::Task<void> CollectionRepository::updateEditionAndRelease(QString editionId, MetadataRelease release, bool updateTracks)
{
    return inRun<CatalogueEdits>([editionId = std::move(editionId), release = std::move(release), updateTracks](CatalogueEdits &edit) {
        edit.updateEditionAndRelease(editionId, release, updateTracks);
    });
}

QCoro::Task<void> CollectionRepository::updateCopy(QString copyId, CopyDraft draft)
{
    return inRun<CatalogueEdits>([copyId = std::move(copyId), draft = std::move(draft)](CatalogueEdits &edit) {
        edit.updateCopy(copyId, draft);
    });
}

QCoro::Task<void> CollectionRepository::moveCopy(QString copyId, std::optional<QString> compartmentId, std::optional<int> position)
{
    // An absent compartment and an absent position are separate cases, and both are handed on
    // unchanged for CatalogueEdits to interpret.
    return inRun<CatalogueEdits>([copyId = std::move(copyId), compartmentId = std::move(compartmentId), position](CatalogueEdits &edit) {
        edit.moveCopy(copyId, compartmentId, position);
    });
}

QCoro::Task<bool> CollectionRepository::setImageKind(QString imageId, ImageKind kind)
{
    return inRun<CatalogueEdits>([imageId = std::move(imageId), kind](CatalogueEdits &edit) { return edit.setImageKind(imageId, kind); });
}

QCoro::Task<void> CollectionRepository::makePrimaryImage(QString imageId)
{
    return inRun<CatalogueEdits>([imageId = std::move(imageId)](CatalogueEdits &edit) { edit.makePrimaryImage(imageId); });
}

QCoro::Task<bool> CollectionRepository::deleteImage(QString imageId)
{
    return inRun<CatalogueEdits>([imageId = std::move(imageId)](CatalogueEdits &edit) { return edit.deleteImage(imageId); });
}

QCoro::Task<void> CollectionRepository::deleteCopy(QString copyId)
{
    return inRun<CatalogueEdits>([copyId = std::move(copyId)](CatalogueEdits &edit) { edit.deleteCopy(copyId); });
}

QCoro::Task<void> CollectionRepository::deleteEdition(QString editionId)
{
    return inRun<CatalogueEdits>([editionId = std::move(editionId)](CatalogueEdits &edit) { edit.deleteEdition(editionId); });
}

QCoro::Task<bool> CollectionRepository::setMarketPrice(QString editionId, std::optional<MarketPrice> price,
                                                       std::optional<qint64> linkDiscogsReleaseId)
{
    // The price and the link are passed to one step, so both are handled within the same
    // transaction.
    return inRun<CatalogueEdits>([editionId = std::move(editionId), price = std::move(price), linkDiscogsReleaseId](CatalogueEdits &edit) {
        return edit.setMarketPrice(editionId, price, linkDiscogsReleaseId);
    });
}

QCoro::Task<bool> CollectionRepository::linkMusicBrainzRelease(QString editionId, std::optional<QString> mbReleaseId)
{
    return inRun<CatalogueEdits>([editionId = std::move(editionId), mbReleaseId = std::move(mbReleaseId)](CatalogueEdits &edit) {
        return edit.linkMusicBrainzRelease(editionId, mbReleaseId);
    });
}

QCoro::Task<void> CollectionRepository::clearRefreshLog()
{
    // The refresh log is written without the sync writer. As the statement is plain text, the
    // table it changes is named beside it.
    QSet<QString> touched{QStringLiteral("refresh_log")};
    co_await _db->execute(QStringLiteral("DELETE FROM refresh_log"), {}, std::move(touched));
}

QCoro::Task<void> CollectionRepository::noteRefreshAttempt(QString editionId, qint64 attemptedAt, QString result)
{
    QSet<QString> touched{RefreshLogTable::name()};
    // The order must match the three placeholders of the statement: edition, time, result.
    QVariantList values{editionId, attemptedAt, result};
    // Keeps one row per edition, holding the latest attempt: a first call inserts it and a later
    // one overwrites its time and result. The conflict clause needs edition_id to be unique in the
    // table.
    auto writing = _db->execute(QStringLiteral("INSERT INTO refresh_log (edition_id, attempted_at, result) VALUES (?, ?, ?) "
                                               "ON CONFLICT (edition_id) DO UPDATE SET attempted_at = excluded.attempted_at, "
                                               "result = excluded.result"),
                                std::move(values), std::move(touched));
    co_await std::move(writing);
}

// --- browsing -------------------------------------------------------------------------------------

std::shared_ptr<CollectionItemsStream> CollectionRepository::watchItems(const CollectionQuery &query)
{
    // Streams that nobody holds any more are dropped on each call, so the table does not grow with
    // every query ever watched. erase returns the next position, which is why the loop header does
    // not advance.
    for (auto it = _itemStreams.begin(); it != _itemStreams.end();)
        it = it->expired() ? _itemStreams.erase(it) : std::next(it);
    // A query not in the table gives an empty weak pointer, whose lock is null, so a missing entry
    // and a stream that has just ended are handled alike.
    if (std::shared_ptr<CollectionItemsStream> shared = _itemStreams.value(query).lock())
        return shared;
    // The load captures the database and the query but not the repository. It ignores the reported
    // changes because the kept entries follow the writes themselves.
    auto stream = CollectionItemsStream::createPreviewing(
        *_db, CollectionListSql::tables(),
        [db = _db, query](StreamChanges, CollectionItemsStream::Preview preview) { return listItems(db, query, std::move(preview)); });
    // The table holds the stream weakly: the callers own it, and it ends when the last of them
    // lets go.
    _itemStreams.insert(query, stream);
    return stream;
}

QCoro::Task<QList<CollectionItem>> CollectionRepository::items(CollectionQuery query)
{
    // A single read of the list statement, with no preview and without using or filling the kept
    // entries.
    return loadItems(_db, std::move(query));
}

std::shared_ptr<CollectionStatsStream> CollectionRepository::watchStats()
{
    // Each call makes a new stream, unlike watchItems. A load computes all the counters anew, so
    // the tables named here must cover each table that the statement reads.
    return CollectionStatsStream::create(*_db, CollectionOverview::statsTables(), [db = _db] { return loadStats(db); });
}

QCoro::Task<QStringList> CollectionRepository::allGenres()
{
    return _db->run([](DatabaseConnection &c) { return CollectionOverview::allGenres(c); });
}

QCoro::Task<QStringList> CollectionRepository::allStyles()
{
    return _db->run([](DatabaseConnection &c) { return CollectionOverview::allStyles(c); });
}

QCoro::Task<QList<GenreGroup>> CollectionRepository::genreGroups()
{
    return _db->run([](DatabaseConnection &c) { return CollectionOverview::genreGroups(c); });
}

// --- detail ---------------------------------------------------------------------------------------

QCoro::Task<std::optional<EditionDetail>> CollectionRepository::getEditionDetail(QString editionId)
{
    return loadDetail(_db, std::move(editionId));
}

std::shared_ptr<EditionDetailStream> CollectionRepository::watchEditionDetail(const QString &editionId)
{
    // The id arrives by reference, so the load keeps a copy that lasts as long as the stream can
    // reload.
    return EditionDetailStream::create(*_db, EditionDetailReads::tables(), [db = _db, editionId] { return loadDetail(db, editionId); });
}

QCoro::Task<std::optional<EditionRow>> CollectionRepository::editionById(QString editionId)
{
    auto body = [editionId = std::move(editionId)](DatabaseConnection &c) {
        // The condition tests the id alone and not the deleted mark, so a caller that needs a live
        // edition must check the row.
        return c.selectRow<EditionsTable>(QStringLiteral("WHERE id = ?"), {editionId});
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<std::optional<ReleaseRow>> CollectionRepository::releaseById(QString releaseId)
{
    auto body = [releaseId = std::move(releaseId)](DatabaseConnection &c) {
        // As with editions, the id is the whole condition, and an id without a row gives an empty
        // result.
        return c.selectRow<ReleasesTable>(QStringLiteral("WHERE id = ?"), {releaseId});
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<ArtistCredit>> CollectionRepository::releaseCredits(QString releaseId)
{
    auto body = [releaseId = std::move(releaseId)](DatabaseConnection &c) { return EditionDetailReads::credits(c, releaseId); };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<std::optional<LocationInfo>> CollectionRepository::locationOf(std::optional<QString> compartmentId, QString copyId)
{
    // Both ids are needed inside the closure, the compartment being optional; it is passed on even
    // when absent.
    auto body = [compartmentId = std::move(compartmentId), copyId = std::move(copyId)](DatabaseConnection &c) {
        return EditionDetailReads::locationOf(c, compartmentId, copyId);
    };
    co_return co_await _db->run(std::move(body));
}

// --- ownership and maintenance ----------------------------------------------------------------------

QCoro::Task<QHash<QString, Ownership>> CollectionRepository::ownershipOf(QList<MetadataCandidate> candidates)
{
    // The whole list of candidates is answered in one visit to the database thread instead of one
    // visit per candidate.
    return _db->run([candidates = std::move(candidates)](DatabaseConnection &c) { return OwnershipLookups::ownershipOf(c, candidates); });
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByBarcode(QString barcodeNorm)
{
    return _db->run([barcodeNorm = std::move(barcodeNorm)](DatabaseConnection &c) { return OwnershipLookups::findOwnedByBarcode(c, barcodeNorm); });
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByDiscogsRelease(qint64 discogsReleaseId)
{
    return _db->run([discogsReleaseId](DatabaseConnection &c) { return OwnershipLookups::findOwnedByDiscogsRelease(c, discogsReleaseId); });
}

QCoro::Task<QList<EditionRow>> CollectionRepository::findOwnedByMbRelease(QString mbReleaseId)
{
    return _db->run([mbReleaseId = std::move(mbReleaseId)](DatabaseConnection &c) { return OwnershipLookups::findOwnedByMbRelease(c, mbReleaseId); });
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
    // Either id may be absent, and both are passed together so that one lookup weighs them.
    auto body = [discogsMasterId, mbReleaseGroupId = std::move(mbReleaseGroupId)](DatabaseConnection &c) {
        return OwnershipLookups::findOwnedByMaster(c, discogsMasterId, mbReleaseGroupId);
    };
    co_return co_await _db->run(std::move(body));
}

QCoro::Task<QList<TitleIndexEntry>> CollectionRepository::ownedTitleIndex()
{
    // Shared, not copied: the kept index stays as it is while the caller reads it.
    return _db->run([](DatabaseConnection &c) { return *OwnedTitleIndexCache::of(c); });
}

QCoro::Task<QList<RefreshCandidate>> CollectionRepository::refreshCandidates(bool includeMissingFront)
{
    // The flag is passed through unchanged; which editions qualify is decided in OwnershipLookups.
    return _db->run([includeMissingFront](DatabaseConnection &c) { return OwnershipLookups::refreshCandidates(c, includeMissingFront); });
}

QCoro::Task<QStringList> CollectionRepository::referencedImageHashes()
{
    return _db->run([](DatabaseConnection &c) { return OwnershipLookups::referencedImageHashes(c); });
}

} // namespace quorvale
