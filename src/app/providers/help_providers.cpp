/*
 * Builds the help loader over the root asset bundle; no other provider's change rebuilds it.
 */
#include "app/providers/help_providers.h"

#include "core/asset_bundle.h"
#include "services/help/help_loader.h"

namespace quorvale {

const Provider<HelpLoader> helpLoaderProvider{
    QStringLiteral("helpLoaderProvider"),
    [](ProviderRef &) { return std::make_shared<HelpLoader>(rootAssetBundle()); }};

} // namespace quorvale
