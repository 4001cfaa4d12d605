#include "app/providers/collection_providers.h"

#include "data/repositories/shelf_repository.h"

namespace quorvale {
namespace {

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
