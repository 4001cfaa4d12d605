/*
 * Holds the tour's steps in one list built on the first call; TourController uses positions in it
 * as step indexes, so reordering the rows reorders the tour, and it tests the "store" id by name.
 */
#include "app/tour/tour_steps.h"

namespace quorvale {

const QList<TourStep> &tourSteps()
{
    static const QList<TourStep> steps = {
        {"scan", {"scan"}, "tourScanTitle", "tourScanText", {}},
        {"collection", {"collection"}, "tourCollectionTitle", "tourCollectionText", {}},
        {"search", {"search"}, "tourSearchTitle", "tourSearchText", {}},
        {"shelves", {"shelves"}, "tourShelvesTitle", "tourShelvesText", {}},
        {"wishlist", {"wishlist"}, "tourWishlistTitle", "tourWishlistText", {}},
        {"store", {"store", "scan"}, "tourStoreTitle", "tourStoreText", "tourStoreTextPhone"},
        {"settings", {"settings"}, "tourSettingsTitle", "tourSettingsText", {}},
    };
    return steps;
}

} // namespace quorvale
