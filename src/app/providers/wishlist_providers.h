#pragma once

#include "app/providers/providers.h"
#include "data/repositories/wishlist_repository.h"

namespace quorvale {

// The live wishes, highest priority first, newest first within a priority.
extern const Provider<WishlistStream> wishlistProvider;

} // namespace quorvale
