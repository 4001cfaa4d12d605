/*
 * Passes the bound providers to the indexing pass, provided there are any.
 */
#include "app/scan/feature_indexing.h"

#include "app/providers/scan_providers.h"

namespace quorvale {

void FeatureIndexing::start()
{
    if (Providers *current = providers())
        startFeatureIndexing(*current);
}

} // namespace quorvale
