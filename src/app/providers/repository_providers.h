#pragma once

#include "app/providers/providers.h"

namespace quorvale {

class CollectionRepository;
class CompartmentPositions;
class ShelfRepository;
class SortingRepository;
class WishlistRepository;

// The repositories: one each over the database and the writer, rebuilt with them.
extern const Provider<CollectionRepository> collectionRepositoryProvider;
extern const Provider<ShelfRepository> shelfRepositoryProvider;
extern const Provider<SortingRepository> sortingRepositoryProvider;
extern const Provider<WishlistRepository> wishlistRepositoryProvider;
// The writer's compartment numbering.
extern const Provider<CompartmentPositions> compartmentPositionsProvider;

} // namespace quorvale
