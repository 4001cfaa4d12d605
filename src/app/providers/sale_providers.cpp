/*
 * Builds the sale export service over the collection repository and the image store, both watched
 * so that a change of either rebuilds it, and the root asset bundle.
 */
#include "app/providers/sale_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/repository_providers.h"
#include "core/asset_bundle.h"
#include "services/sale/sale_export_service.h"

namespace quorvale {

const Provider<SaleExportService> saleExportServiceProvider{
    QStringLiteral("saleExportServiceProvider"), [](ProviderRef &ref) {
        return std::make_shared<SaleExportService>(ref.watch(collectionRepositoryProvider), ref.watch(imageStoreProvider),
                                                   rootAssetBundle());
    }};

} // namespace quorvale
