#pragma once

#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_stats.h"

#include <QList>

namespace quorvale {

using ShelvesStream = LiveStream<QList<ShelfWithStats>>;

// The collection's counters, current after every change of what they count.
extern const Provider<CollectionStatsStream> collectionStatsProvider;
extern const Provider<ShelvesStream> shelvesProvider;

} // namespace quorvale
