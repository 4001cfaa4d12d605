#include "app/providers/collection_providers.h"

#include "app/providers/app_providers.h"
#include "data/db/app_database.h"
#include "data/repositories/shelf_repository.h"
#include "data/sync/sync_writer.h"

namespace quorvale {
namespace {

// A repository that keeps what it refers to for as long as it lives.
template<typename Repository, typename... Kept>
std::shared_ptr<Repository> keepingAlive(Repository *repository, Kept... kept)
{
    return std::shared_ptr<Repository>(repository, [kept...](Repository *r) { delete r; });
}

// A stream that keeps its repository alive: the repositories' streams must not outlive them.
template<typename Stream, typename Source>
std::shared_ptr<Stream> keeping(std::shared_ptr<Stream> stream, std::shared_ptr<Source> source)
{
    // The stream goes before its source (members end in reverse order).
    auto both = std::make_shared<std::pair<std::shared_ptr<Source>, std::shared_ptr<Stream>>>(std::move(source),
                                                                                             std::move(stream));
    return std::shared_ptr<Stream>(both, both->second.get());
}

} // namespace

const Provider<CollectionRepository> collectionRepositoryProvider{
    QStringLiteral("collectionRepositoryProvider"), [](ProviderRef &ref) {
        auto db = ref.watch(databaseProvider);
        auto writer = ref.watch(syncWriterProvider);
        return keepingAlive(new CollectionRepository(db, *writer), db, writer);
    }};

const Provider<ShelfRepository> shelfRepositoryProvider{
    QStringLiteral("shelfRepositoryProvider"), [](ProviderRef &ref) {
        auto db = ref.watch(databaseProvider);
        auto writer = ref.watch(syncWriterProvider);
        return keepingAlive(new ShelfRepository(*db, *writer), db, writer);
    }};

const Provider<CollectionStatsStream> collectionStatsProvider{
    QStringLiteral("collectionStatsProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(collectionRepositoryProvider);
        return keeping(repository->watchStats(), repository);
    }};

const Provider<ShelvesStream> shelvesProvider{
    QStringLiteral("shelvesProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(shelfRepositoryProvider);
        return keeping(repository->watchShelves(), repository);
    }};

} // namespace quorvale
