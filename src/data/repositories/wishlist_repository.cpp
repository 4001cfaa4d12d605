/*
 * Turns wish operations into SyncWriter calls for writes and AppDatabase queries for reads. Both
 * ways of adding a wish end in the same upsert, because addFromMetadata hands its details to add.
 * The live stream and the matching share loadWishes, so they work on the same rows in the same
 * order; matching then happens in memory, wish by wish.
 */
#include "data/repositories/wishlist_repository.h"

#include "core/ids.h"
#include "core/normalize.h"
#include "data/db/app_database.h"
#include "data/sync/sync_writer.h"

namespace quorvale {

namespace {

const QString kLiveByPriority = QStringLiteral("WHERE deleted = 0 ORDER BY priority DESC, created_at DESC");

// Takes the shared pointer by value, so the coroutine itself keeps the database alive while it is
// suspended.
QCoro::Task<QList<WishlistRow>> loadWishes(std::shared_ptr<AppDatabase> db)
{
    auto body = [](DatabaseConnection &c) { return c.selectRows<WishlistItemsTable>(kLiveByPriority); };
    co_return co_await db->run(std::move(body));
}

} // namespace

WishlistRepository::WishlistRepository(std::shared_ptr<AppDatabase> db, SyncWriter &writer) : _db(std::move(db)), _writer(writer)
{
}

QCoro::Task<QString> WishlistRepository::add(QString artist, QString title, std::optional<QString> mediaType,
                                             std::optional<QString> notes, WishDetails details)
{
    WishlistItemsCompanion row = WishlistItemsCompanion::insert(newId(), 0, 0, title);
    row.artist = artist;
    row.mediaType = mediaType;
    row.notes = notes;
    row.barcode = details.barcode;
    row.catalogNumber = details.catalogNumber;
    row.coverHash = details.coverHash;
    row.discogsReleaseId = details.discogsReleaseId;
    row.format = details.format;
    row.maxPrice = details.maxPrice;
    row.mbReleaseId = details.mbReleaseId;
    row.priority = details.priority;
    // The test is whether a price is present, not its size: a maxPrice of 0.0 keeps its currency,
    // while a currency given without a price is stored as none.
    row.currency = details.maxPrice ? details.currency : std::nullopt;
    auto writing = _writer.upsert(row);
    co_await std::move(writing);
    co_return row.id.value();
}

QCoro::Task<QString> WishlistRepository::addFromMetadata(MetadataRelease release, std::optional<QString> coverHash)
{
    WishDetails details;
    details.barcode = release.barcode;
    details.catalogNumber = release.catalogNumber;
    details.coverHash = coverHash;
    details.discogsReleaseId = release.discogsReleaseId;
    details.format = storedCode(release.format);
    details.mbReleaseId = release.mbReleaseId;
    auto adding = add(release.artistDisplay(), release.title, storedCode(release.mediaType), std::nullopt, details);
    co_return co_await std::move(adding);
}

QCoro::Task<bool> WishlistRepository::update(WishlistRow row)
{
    auto writing = _writer.upsert(row.toCompanion());
    co_return co_await std::move(writing);
}

QCoro::Task<bool> WishlistRepository::remove(QString wishId)
{
    auto writing = _writer.softDelete(WishlistItemsTable::name(), std::move(wishId));
    co_return co_await std::move(writing);
}

std::shared_ptr<WishlistStream> WishlistRepository::watchAll()
{
    // The loader captures its own copy of the pointer instead of this, so a reload does not need
    // the repository to exist.
    return WishlistStream::create(*_db, {WishlistItemsTable::name()}, [db = _db] { return loadWishes(db); });
}

// Matches keep the order of loadWishes, so the first one has the highest priority.
QCoro::Task<QList<WishlistRow>> WishlistRepository::findMatches(QString artistLine, std::optional<QString> barcodeNorm,
                                                                std::optional<qint64> discogsReleaseId,
                                                                std::optional<QString> mbReleaseId, QString title)
{
    auto load = loadWishes(_db);
    const QList<WishlistRow> wishes = co_await std::move(load);
    QList<WishlistRow> found;
    for (const WishlistRow &wish : wishes) {
        if (matches(wish, artistLine, barcodeNorm, discogsReleaseId, mbReleaseId, title))
            found.append(wish);
    }
    co_return found;
}

// One passed test is enough. Differing codes or ids rule nothing out: the wish still goes on to
// the text comparison.
bool WishlistRepository::matches(const WishlistRow &wish, const QString &artistLine, const std::optional<QString> &barcodeNorm,
                                 const std::optional<qint64> &discogsReleaseId, const std::optional<QString> &mbReleaseId,
                                 const QString &title)
{
    if (barcodeNorm && wish.barcode && normalizeBarcode(*wish.barcode) == barcodeNorm)
        return true;
    // Without the check on the argument, two absent ids would compare equal and a wish without an
    // id would match a release without one.
    if (discogsReleaseId && wish.discogsReleaseId == discogsReleaseId)
        return true;
    if (mbReleaseId && wish.mbReleaseId == mbReleaseId)
        return true;
    if (title.isEmpty())
        return false;
    // An artist line that is not known counts as full agreement, leaving the title to decide.
    // Title 0.85 with artist 0.65 fails; title 0.85 with no artist line passes.
    const double artist = artistLine.isEmpty() ? 1.0 : textSimilarity(wish.artist, artistLine);
    return textSimilarity(wish.title, title) >= 0.8 && artist >= 0.7;
}

} // namespace quorvale
