#include "features/intro/app_root_lookup.h"

namespace quorvale {

QQuickItem *AppRootLookup::of(QQuickItem *item)
{
    // Marked by a property of its own: screens and the tour overlay declare functions and
    // properties of the same names as the root's (the settings page has its own `startTour`).
    for (QQuickItem *candidate = item; candidate; candidate = candidate->parentItem()) {
        if (candidate->property("applicationRoot").toBool())
            return candidate;
    }
    return nullptr;
}

} // namespace quorvale
