#include "features/intro/app_root_lookup.h"

namespace quorvale {

QQuickItem *AppRootLookup::of(QQuickItem *item)
{
    for (QQuickItem *candidate = item; candidate; candidate = candidate->parentItem()) {
        if (candidate->metaObject()->indexOfMethod("startTour()") >= 0)
            return candidate;
    }
    return nullptr;
}

} // namespace quorvale
