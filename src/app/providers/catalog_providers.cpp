/*
 * Builds the clients of the online catalogues and the list of those in use. Settings flow one way:
 * the token and the switches are selected from the settings state, the clients are built from what
 * they need, and the list follows the clients it has watched. The limiters depend on no other
 * provider, so they outlast a rebuild of the clients that use them.
 */
#include "app/providers/catalog_providers.h"

#include "app/providers/app_providers.h"
#include "app/settings/app_settings_state.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/musicbrainz_provider.h"

namespace quorvale {

const Provider<const CatalogEndpoints> catalogEndpointsProvider{
    QStringLiteral("catalogEndpointsProvider"), [](ProviderRef &) { return std::make_shared<const CatalogEndpoints>(); }};

// Kept apart from the client because a new token rebuilds the client: a limiter made there would
// start afresh and forget the request just sent.
const Provider<RateLimiter> discogsLimiterProvider{
    QStringLiteral("discogsLimiterProvider"),
    [](ProviderRef &) { return std::make_shared<RateLimiter>(DiscogsProvider::interval); }};

const Provider<RateLimiter> musicBrainzLimiterProvider{
    QStringLiteral("musicBrainzLimiterProvider"),
    [](ProviderRef &) { return std::make_shared<RateLimiter>(MusicBrainzProvider::interval); }};

const Provider<DiscogsProvider> discogsProvider{
    QStringLiteral("discogsProvider"), [](ProviderRef &ref) {
        const auto token = ref.select(settingsValueProvider, [](const AppSettingsState &s) { return s.discogsToken; });
        return std::make_shared<DiscogsProvider>(ref.watch(httpClientProvider), ref.watch(discogsLimiterProvider),
                                                 token, *ref.watch(userAgentProvider),
                                                 ref.watch(catalogEndpointsProvider)->discogs);
    }};

const Provider<MusicBrainzProvider> musicBrainzProvider{
    QStringLiteral("musicBrainzProvider"), [](ProviderRef &ref) {
        return std::make_shared<MusicBrainzProvider>(ref.watch(httpClientProvider),
                                                     ref.watch(musicBrainzLimiterProvider),
                                                     *ref.watch(userAgentProvider),
                                                     ref.watch(catalogEndpointsProvider)->musicBrainz);
    }};

const Provider<const MetadataProviders> metadataProvidersProvider{
    QStringLiteral("metadataProvidersProvider"), [](ProviderRef &ref) {
        const auto [discogs, musicBrainz] = ref.select(settingsValueProvider, [](const AppSettingsState &s) {
            return std::pair(s.hasDiscogs(), s.useMusicBrainz);
        });
        // A client is watched only when it is on, so one that is off is not built for this list. A
        // token with MusicBrainz off gives the Discogs client alone, and with both off the list is
        // empty, not null.
        auto active = std::make_shared<MetadataProviders>();
        if (discogs)
            active->append(ref.watch(discogsProvider));
        if (musicBrainz)
            active->append(ref.watch(musicBrainzProvider));
        return active;
    }};

} // namespace quorvale
