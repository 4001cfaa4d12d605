#pragma once

#include "app/providers/providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_stats.h"

#include <QList>

namespace quorvale {

class ShelfRepository;

using ShelvesStream = LiveStream<QList<ShelfWithStats>>;

// Repositories: one each over the database and the writer, rebuilt with them.
extern const Provider<CollectionRepository> collectionRepositoryProvider;
extern const Provider<ShelfRepository> shelfRepositoryProvider;

// The collection's counters, current after every change of what they count.
extern const Provider<CollectionStatsStream> collectionStatsProvider;
extern const Provider<ShelvesStream> shelvesProvider;

} // namespace quorvale
