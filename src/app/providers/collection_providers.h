#pragma once

#include "app/providers/async_value.h"
#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_stats.h"
#include "domain/enumerations.h"
#include "domain/sorting/sort_placement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvale {

class ShelfRepository;
class SortingEngine;
class SortingRepository;
struct SortingSnapshot;

using ShelvesStream = LiveStream<QList<ShelfWithStats>>;
using LastCompartmentStream = LiveStream<std::optional<QString>>;
using CompartmentOrderStream = LiveStream<CompartmentOrder>;
using SortingSnapshotStream = LiveStream<SortingSnapshot>;
using EditionPlacements = QHash<QString, SortPlacement>;

// The collection's counters, current after every change of what they count.
extern const Provider<CollectionStatsStream> collectionStatsProvider;
// Read again whenever the counters change.
extern const Provider<AsyncValue<QList<GenreGroup>>> collectionGenreGroupsProvider;
extern const Provider<AsyncValue<QStringList>> collectionGenresProvider;
extern const Provider<AsyncValue<QStringList>> collectionStylesProvider;
// The list of one query. Equal queries share one entry, which lives while someone holds it: a
// kept list would be read again after every write.
extern const ProviderFamily<CollectionQuery, CollectionItemsStream> collectionItemsProvider;
// The editions matching a text, best first: none for a blank text, else the full-text hits, or the
// tolerant ones when it finds nothing. Kept for the run; after a change of the counters an entry
// is computed again when it is next read, so texts nobody shows cost nothing per write.
extern const ProviderFamily<QString, AsyncValue<QStringList>> searchResultsProvider;
// One edition's page, read again after every change of a table it is drawn from; none once the
// edition is gone. Lives while someone holds it.
extern const ProviderFamily<QString, EditionDetailStream> editionDetailProvider;
extern const Provider<ShelvesStream> shelvesProvider;
// The compartment the last placement chose ("location.lastCompartment"): none while it loads,
// when unset, or once that compartment or its shelf is deleted.
extern const Provider<LastCompartmentStream> lastCompartmentProvider;
// How copies are ordered inside a compartment (the synchronised "shelves.compartmentOrder").
extern const Provider<CompartmentOrderStream> compartmentOrderProvider;

// Sorting: the snapshot while someone watches it, its engine (null while the snapshot loads or
// failed) and where each edition's first copy belongs (empty without both).
extern const Provider<SortingSnapshotStream> sortingSnapshotProvider;
extern const Provider<const SortingEngine> sortingEngineProvider;
extern const Provider<const EditionPlacements> editionPlacementProvider;

// The text that tells queries apart in the family above.
QString collectionQueryKey(const CollectionQuery &query);

} // namespace quorvale
