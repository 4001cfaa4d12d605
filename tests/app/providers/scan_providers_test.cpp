/*
 * Checks how the scan services follow the settings and how image indexing is started. The first
 * test stores a Discogs token and sees the identification service gain a second catalogue while
 * the session object stays, then lets a batch run end with its listener. The second adds a
 * generated cover to the collection, calls the indexing hook and waits until the features are in
 * the database.
 */
#include "app/providers/scan_providers.h"

#include "app/providers/app_providers.h"
#include "app/providers/repository_providers.h"
#include "data/db/app_database.h"
#include "data/repositories/collection_repository.h"
#include "services/images/image_store.h"
#include "services/scan/batch_scan_controller.h"
#include "services/scan/feature_indexer.h"
#include "services/scan/identification_service.h"
#include "services/scan/scan_session.h"

#include "provider_container.h"

#include <QBuffer>
#include <QImage>

using namespace quorvale;
using test::await;
using test::Container;

TEST(ScanProvidersTest, TheIdentificationFollowsTheActiveCataloguesAndTheSessionLivesOn)
{
    Container c;
    auto &p = c.providers;
    EXPECT_EQ(p.read(identificationServiceProvider)->providers().size(), 1); // MusicBrainz alone
    const auto session = p.read(scanSessionProvider);
    EXPECT_EQ(session->state().media, MediaType::vinyl);

    MetadataChange change;
    change.discogsToken = QStringLiteral("tok");
    await(c.settings().setMetadata(change));
    EXPECT_EQ(p.read(identificationServiceProvider)->providers().size(), 2);
    // The session must be the same object, since the state it holds would be lost if a change of
    // settings replaced it.
    EXPECT_EQ(p.read(scanSessionProvider), session);

    // The batch run goes with its last listener.
    {
        // The subscription keeps the batch run built. It ends with this scope, and the provider is
        // dropped without an explicit call.
        ProviderSubscription screen = p.listen(batchScanProvider);
        const auto batch = p.read(batchScanProvider);
        EXPECT_EQ(p.read(batchScanProvider), batch);
    }
    EXPECT_FALSE(p.isBuilt(QStringLiteral("batchScanProvider")));
}

TEST(ScanProvidersTest, TheHookAfterASyncStartsTheFeatureIndexer)
{
    Container c;
    auto &p = c.providers;
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    // The PNG is encoded in memory, so the test needs no picture file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const StoredImage cover = await(p.read(imageStoreProvider)->ingestBytes(bytes, ImageKind::front, ImageSource::photo)).image;
    MetadataRelease release;
    release.title = QStringLiteral("Night Ferry");
    await(p.read(collectionRepositoryProvider)->addToCollection(release, CopyDraft{}, {cover}));

    const std::function<void()> received = featureIndexingHook(p);
    received();
    // The hook starts the work and returns, so the running state is checked at once and the end is
    // awaited below.
    EXPECT_TRUE(p.read(featureIndexerProvider)->isRunning());
    const auto db = p.read(databaseProvider);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.read(featureIndexerProvider)->isRunning(); }, 10000));
    // Rows without a dhash are left out. One picture was stored, so one row must remain, and it
    // has to carry the hash of that cover.
    const SqlRows rows = await(db->select(QStringLiteral("SELECT hash FROM image_features WHERE dhash IS NOT NULL")));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().at(0).toString(), cover.hash);
}
