#pragma once

#include "app/providers/providers.h"
#include "services/metadata/discogs_provider.h"
#include "services/metadata/metadata_provider.h"
#include "services/metadata/musicbrainz_provider.h"

namespace quorvale {

class RateLimiter;

// Where the online catalogues are: the public services (tests point them at a local stub).
struct CatalogEndpoints {
    DiscogsOrigins discogs;
    MusicBrainzOrigins musicBrainz; // the account's sign-in lies below its web-service origin
};
extern const Provider<const CatalogEndpoints> catalogEndpointsProvider;

// One limiter per online service for the whole application, shared by all its clients.
extern const Provider<RateLimiter> discogsLimiterProvider;     // 1050 ms
extern const Provider<RateLimiter> musicBrainzLimiterProvider; // 1100 ms

// The catalogue clients over the shared HTTP client, their limiter and the user agent; the
// Discogs client is rebuilt when the token changes.
extern const Provider<DiscogsProvider> discogsProvider;
extern const Provider<MusicBrainzProvider> musicBrainzProvider;

// The active catalogue clients: Discogs when a token is set, then MusicBrainz when it is on.
extern const Provider<const MetadataProviders> metadataProvidersProvider;

} // namespace quorvale
