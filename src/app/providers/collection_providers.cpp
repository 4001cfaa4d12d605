/*
 * Turns the repositories' live queries and one-off reads into values that providers can share.
 * Live queries are handed out as streams bound to their repository. One-off reads become an
 * AsyncValue that is computed again when the collection's counters change, which is how genre
 * lists and search results stay current. Sorting forms a chain: the snapshot stream feeds the
 * engine, and both feed the map of placements, so each stage has to allow for the one before it
 * having no value yet.
 */
#include "app/providers/collection_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/wishlist_providers.h"
#include "data/db/app_database.h"
#include "data/repositories/compartment_positions.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "data/sync/sync_writer.h"
#include "domain/sorting/sorting_engine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvale {
namespace {

// A stream that keeps its repository alive: the repositories' streams must not outlive them.
template<typename Stream, typename Source>
std::shared_ptr<Stream> keeping(std::shared_ptr<Stream> stream, std::shared_ptr<Source> source)
{
    // The stream goes before its source (members end in reverse order).
    auto both = std::make_shared<std::pair<std::shared_ptr<Source>, std::shared_ptr<Stream>>>(std::move(source),
                                                                                             std::move(stream));
    // The aliasing constructor gives a pointer to the stream that owns the whole pair, so whoever
    // holds the stream also holds the source.
    return std::shared_ptr<Stream>(both, both->second.get());
}

// A future computed again whenever the collection's counters change after it was started.
template<typename T>
std::shared_ptr<AsyncValue<T>> followingStats(ProviderRef &ref, QCoro::Task<T> task)
{
    auto stats = ref.watch(collectionStatsProvider);
    // The counters' first load is no change: what is read now is queued after it and sees as much.
    const int seen = stats->emissions();
    const CollectionStatsStream *stream = stats.get();
    // With seen at 0, the update that brings the count to 1 is passed over and the one that brings
    // it to 2 rebuilds; with seen at 3, the next update rebuilds at once.
    ref.rebuildOn(stream, &LiveStreamBase::updated, [stream, seen] { return seen > 0 || stream->emissions() > 1; });
    return AsyncValue<T>::run(std::move(task));
}

// A missing text becomes JSON null, which keeps it apart from an empty text in the key.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue();
}

// The inner lists stay separate, so [["Rock","Pop"]] and [["Rock"],["Pop"]] give different keys.
QJsonArray nested(const QList<QStringList> &lists)
{
    QJsonArray array;
    for (const QStringList &list : lists)
        array.append(QJsonArray::fromStringList(list));
    return array;
}

} // namespace

// Queries with the same key share one stream, so a field that changes the result must be part of
// it. QJsonObject orders its names itself, but lists keep their order: ids a,b and b,a give two
// keys. A limit of 0 is written as 0 and a missing one as null.
QString collectionQueryKey(const CollectionQuery &query)
{
    const QJsonObject key{
        {QStringLiteral("view"), enumName(query.view)},
        {QStringLiteral("sort"), enumName(query.sort)},
        {QStringLiteral("descending"), query.descending},
        {QStringLiteral("ids"), query.ids ? QJsonValue(QJsonArray::fromStringList(*query.ids)) : QJsonValue()},
        {QStringLiteral("releaseId"), optionalText(query.releaseId)},
        {QStringLiteral("artistNorm"), optionalText(query.artistNorm)},
        {QStringLiteral("includeGenres"), nested(query.includeGenres)},
        {QStringLiteral("excludeGenres"), nested(query.excludeGenres)},
        {QStringLiteral("limit"), query.limit ? QJsonValue(*query.limit) : QJsonValue()},
    };
    return QString::fromUtf8(QJsonDocument(key).toJson(QJsonDocument::Compact));
}

const Provider<CollectionStatsStream> collectionStatsProvider{
    QStringLiteral("collectionStatsProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(collectionRepositoryProvider);
        return keeping(repository->watchStats(), repository);
    }};

const Provider<AsyncValue<QList<GenreGroup>>> collectionGenreGroupsProvider{
    QStringLiteral("collectionGenreGroupsProvider"), [](ProviderRef &ref) {
        return followingStats(ref, ref.watch(collectionRepositoryProvider)->genreGroups());
    }};

const Provider<AsyncValue<QStringList>> collectionGenresProvider{
    QStringLiteral("collectionGenresProvider"),
    [](ProviderRef &ref) { return followingStats(ref, ref.watch(collectionRepositoryProvider)->allGenres()); }};

const Provider<AsyncValue<QStringList>> collectionStylesProvider{
    QStringLiteral("collectionStylesProvider"),
    [](ProviderRef &ref) { return followingStats(ref, ref.watch(collectionRepositoryProvider)->allStyles()); }};

const ProviderFamily<CollectionQuery, CollectionItemsStream> collectionItemsProvider{
    QStringLiteral("collectionItemsProvider"),
    [](ProviderRef &ref, const CollectionQuery &query) {
        auto repository = ref.watch(collectionRepositoryProvider);
        return keeping(repository->watchItems(query), repository);
    },
    collectionQueryKey, true};

const ProviderFamily<QString, AsyncValue<QStringList>> searchResultsProvider{
    QStringLiteral("searchResultsProvider"),
    [](ProviderRef &ref, const QString &text) {
        auto writer = ref.watch(syncWriterProvider);
        // Blank text settles at once with no hits and without following the counters. The trimming
        // serves this test alone: the search and the family key use the text as typed, so "abba"
        // and "abba " are two entries.
        if (text.trimmed().isEmpty())
            return AsyncValue<QStringList>::of({});
        // Writer and text are parameters, not captures: the lambda object is gone once the builder
        // returns, while the coroutine frame keeps its parameters until the search ends.
        auto search = [](std::shared_ptr<SyncWriter> writer, QString text) -> QCoro::Task<QStringList> {
            QStringList hits = co_await writer->searchIndexer().search(text);
            // The fuzzy search runs only when the first one finds nothing, so the two kinds of
            // hits do not mix.
            if (hits.isEmpty())
                hits = co_await writer->searchIndexer().fuzzySearch(text);
            co_return hits;
        };
        return followingStats(ref, search(writer, text));
    },
    [](const QString &text) { return text; }};

const ProviderFamily<QString, EditionDetailStream> editionDetailProvider{
    QStringLiteral("editionDetailProvider"),
    [](ProviderRef &ref, const QString &editionId) {
        auto repository = ref.watch(collectionRepositoryProvider);
        return keeping(repository->watchEditionDetail(editionId), repository);
    },
    [](const QString &editionId) { return editionId; }, true};

const Provider<ShelvesStream> shelvesProvider{
    QStringLiteral("shelvesProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(shelfRepositoryProvider);
        return keeping(repository->watchShelves(), repository);
    }};

const Provider<LastCompartmentStream> lastCompartmentProvider{
    QStringLiteral("lastCompartmentProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(shelfRepositoryProvider);
        return keeping(repository->watchLastCompartment(), repository);
    }};

const Provider<WishlistStream> wishlistProvider{
    QStringLiteral("wishlistProvider"), [](ProviderRef &ref) {
        auto repository = ref.watch(wishlistRepositoryProvider);
        return keeping(repository->watchAll(), repository);
    }};

const Provider<CompartmentOrderStream> compartmentOrderProvider{
    QStringLiteral("compartmentOrderProvider"), [](ProviderRef &ref) {
        auto positions = ref.watch(compartmentPositionsProvider);
        return keeping(positions->watchOrder(), positions);
    }};

const Provider<SortingSnapshotStream> sortingSnapshotProvider{
    QStringLiteral("sortingSnapshotProvider"),
    [](ProviderRef &ref) {
        auto repository = ref.watch(sortingRepositoryProvider);
        return keeping(repository->watchSnapshot(), repository);
    },
    true};

const Provider<const SortingEngine> sortingEngineProvider{
    QStringLiteral("sortingEngineProvider"),
    [](ProviderRef &ref) -> std::shared_ptr<const SortingEngine> {
        auto snapshot = ref.watch(sortingSnapshotProvider);
        // A new snapshot arrives inside the same stream object, so watching the provider alone
        // would not notice it; the signal does.
        ref.rebuildOn(snapshot.get(), &LiveStreamBase::updated);
        // There is no engine until the first snapshot has loaded, so readers must expect null.
        if (!snapshot->value())
            return nullptr;
        return std::shared_ptr<const SortingEngine>(snapshot->value()->engine());
    },
    true};

const Provider<const EditionPlacements> editionPlacementProvider{
    QStringLiteral("editionPlacementProvider"),
    [](ProviderRef &ref) {
        auto placements = std::make_shared<EditionPlacements>();
        auto snapshot = ref.watch(sortingSnapshotProvider);
        // The engine is rebuilt on each snapshot update and watching it passes that on, so this
        // builder needs no rebuildOn of its own.
        auto engine = ref.watch(sortingEngineProvider);
        // The map is empty, not null, until both are there, so an empty result does not tell a
        // pending load from a collection without copies.
        if (!snapshot->value() || !engine)
            return std::shared_ptr<const EditionPlacements>(placements);
        // The first copy of an edition decides where the edition belongs.
        for (const SortableCopy &copy : snapshot->value()->copies) {
            // For copies c1 and c2 of one edition, in that order, placementOf runs for c1 alone
            // and its result stays.
            if (!placements->contains(copy.editionId))
                placements->insert(copy.editionId, engine->placementOf(copy));
        }
        return std::shared_ptr<const EditionPlacements>(placements);
    },
    true};

} // namespace quorvale
