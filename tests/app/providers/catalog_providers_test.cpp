/*
 * Checks which metadata catalogues are active as settings change, and which objects survive such a
 * change. Each test changes settings through a container and reads the providers again afterwards.
 * Clients are rebuilt from the new settings, while the limiter that spaces requests to a service
 * stays the same.
 */
#include "app/providers/catalog_providers.h"

#include "services/metadata/discogs_provider.h"
#include "services/metadata/musicbrainz_provider.h"

#include "provider_container.h"

using namespace quorvale;
using namespace std::chrono_literals;
using test::await;
using test::Container;

namespace {

// Fills in a fresh change, so a test names only the fields it sets. Fields left alone keep their
// stored values: the token survives the later change that switches MusicBrainz off.
MetadataChange metadata(std::function<void(MetadataChange &)> change)
{
    MetadataChange m;
    change(m);
    return m;
}

// Keeps the order of the list, so the comparisons also check that Discogs comes before
// MusicBrainz.
QList<MetadataSource> sourcesOf(const MetadataProviders &providers)
{
    QList<MetadataSource> sources;
    for (const auto &provider : providers)
        sources.append(provider->source());
    return sources;
}

} // namespace

TEST(CatalogProvidersTest, TheActiveCataloguesFollowTheTokenAndTheMusicBrainzSwitch)
{
    Container c;
    auto &p = c.providers;
    EXPECT_EQ(sourcesOf(*p.read(metadataProvidersProvider)), QList<MetadataSource>{MetadataSource::musicBrainz});

    // Awaited, so the setting is stored before the providers are read again.
    await(c.settings().setMetadata(metadata([](MetadataChange &m) { m.discogsToken = QStringLiteral("tok"); })));
    EXPECT_EQ(sourcesOf(*p.read(metadataProvidersProvider)),
              (QList<MetadataSource>{MetadataSource::discogs, MetadataSource::musicBrainz}));
    // The list holds the very client that discogsProvider gives, not a second one with the same
    // settings.
    EXPECT_EQ(p.read(metadataProvidersProvider)->first(), p.read(discogsProvider));
    EXPECT_TRUE(p.read(discogsProvider)->isConfigured());

    await(c.settings().setMetadata(metadata([](MetadataChange &m) { m.useMusicBrainz = false; })));
    EXPECT_EQ(sourcesOf(*p.read(metadataProvidersProvider)), QList<MetadataSource>{MetadataSource::discogs});

    // A token is removed by its own flag. MusicBrainz is still off from the step before, so no
    // catalogue is left.
    await(c.settings().setMetadata(metadata([](MetadataChange &m) { m.clearDiscogsToken = true; })));
    EXPECT_TRUE(p.read(metadataProvidersProvider)->isEmpty());
}

TEST(CatalogProvidersTest, OneLimiterPerServiceOutlivesTheClientsBuiltOnIt)
{
    Container c;
    auto &p = c.providers;
    EXPECT_EQ(p.read(discogsLimiterProvider)->interval(), 1050ms);
    EXPECT_EQ(p.read(musicBrainzLimiterProvider)->interval(), 1100ms);
    EXPECT_EQ(p.read(musicBrainzProvider)->limiter(), p.read(musicBrainzLimiterProvider));

    // Read before the token changes, to be compared with its successor.
    const auto before = p.read(discogsProvider);
    EXPECT_FALSE(before->isConfigured());
    await(c.settings().setMetadata(metadata([](MetadataChange &m) { m.discogsToken = QStringLiteral("tok"); })));
    const auto after = p.read(discogsProvider);
    EXPECT_NE(before, after) << "a new token builds a new client";
    // A new limiter would not know when the last request went out, so changing the token could
    // break the spacing between requests.
    EXPECT_EQ(after->limiter(), before->limiter()) << "on the same limiter";
    EXPECT_EQ(after->limiter(), p.read(discogsLimiterProvider));

    await(c.settings().setMetadata(metadata([](MetadataChange &m) { m.contact = QStringLiteral("me@example.org"); })));
    // The contact belongs in the value of the first header; indexOf gives -1 when it is absent.
    EXPECT_NE(p.read(musicBrainzProvider)->imageHeaders({}).constFirst().second.indexOf("me@example.org"), -1);
}
