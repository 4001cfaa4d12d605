/*
 * Builds the repositories over the shared database and sync writer, and the compartment positions
 * over the writer alone. Each factory watches what it uses, so dropping the database or the writer
 * also drops what was built on it. The returned pointers carry ownership of these foundations too,
 * so that an object still held elsewhere keeps them alive.
 */
#include "app/providers/repository_providers.h"

#include "app/providers/app_providers.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "data/sync/sync_writer.h"

namespace quorvale {
namespace {

// A repository over the database and the writer, keeping both for as long as it lives: it holds
// the writer by reference.
template<typename Repository, typename Make>
std::shared_ptr<Repository> overWriter(ProviderRef &ref, Make make)
{
    auto db = ref.watch(databaseProvider);
    auto writer = ref.watch(syncWriterProvider);
    Repository *repository = make(db, *writer);
    // The deleter's copies are released only after `delete r` has run, so the repository's
    // destructor still finds a live database and writer.
    return std::shared_ptr<Repository>(repository, [db, writer](Repository *r) { delete r; });
}

} // namespace

const Provider<CollectionRepository> collectionRepositoryProvider{
    QStringLiteral("collectionRepositoryProvider"), [](ProviderRef &ref) {
        return overWriter<CollectionRepository>(
            ref, [](std::shared_ptr<AppDatabase> db, SyncWriter &writer) { return new CollectionRepository(db, writer); });
    }};

const Provider<ShelfRepository> shelfRepositoryProvider{
    QStringLiteral("shelfRepositoryProvider"), [](ProviderRef &ref) {
        // This constructor gets a plain reference to the database, so the copy in the deleter of
        // `overWriter` is what keeps it valid.
        return overWriter<ShelfRepository>(
            ref, [](std::shared_ptr<AppDatabase> db, SyncWriter &writer) { return new ShelfRepository(*db, writer); });
    }};

const Provider<SortingRepository> sortingRepositoryProvider{
    QStringLiteral("sortingRepositoryProvider"), [](ProviderRef &ref) {
        return overWriter<SortingRepository>(
            ref, [](std::shared_ptr<AppDatabase> db, SyncWriter &writer) { return new SortingRepository(*db, writer); });
    }};

const Provider<WishlistRepository> wishlistRepositoryProvider{
    QStringLiteral("wishlistRepositoryProvider"), [](ProviderRef &ref) {
        return overWriter<WishlistRepository>(
            ref, [](std::shared_ptr<AppDatabase> db, SyncWriter &writer) { return new WishlistRepository(db, writer); });
    }};

const Provider<CompartmentPositions> compartmentPositionsProvider{
    QStringLiteral("compartmentPositionsProvider"), [](ProviderRef &ref) {
        auto writer = ref.watch(syncWriterProvider);
        // The writer's own instance, which goes before the writer it refers to (the pair's second
        // member ends first).
        auto both = std::make_shared<std::pair<std::shared_ptr<SyncWriter>, std::shared_ptr<CompartmentPositions>>>(
            writer, CompartmentPositions::of(*writer));
        // Shares ownership of the pair but points at its second member, so the writer lives until
        // the last copy of this pointer is gone.
        return std::shared_ptr<CompartmentPositions>(both, both->second.get());
    }};

} // namespace quorvale
