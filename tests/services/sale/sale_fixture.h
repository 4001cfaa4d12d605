/*
 * Builds the surroundings for sale export tests: a collection on a test device's database, an
 * image store in that device's folder, and the export service over both. Tests fill the collection
 * and then call the service, which asks a callback for the time, so assigning to the clock changes
 * what later exports see. The test base sets the current language before each test, so a language
 * chosen by one test does not carry over into the next.
 */
#pragma once

#include "core/asset_bundle.h"
#include "data/repositories/collection_repository.h"
#include "data/sync/sync_test_support.h"
#include "l10n/l10n_lookup.h"
#include "services/images/image_store.h"
#include "services/sale/sale_export_service.h"

#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

namespace quorvale::test {

// A collection with the sale export over it; the clock stands still at `now` until moved.
struct SaleCollection {
    SaleCollection()
    {
        // The lambda keeps `this`, so the object must stay where it was built: a moved one would
        // still read the old clock.
        service = std::make_unique<SaleExportService>(collection, images, rootAssetBundle(), [this] { return now; },
                                                      QUrl(QStringLiteral("https://site.example")));
    }

    // A new edition with one copy per draft (added in the given order, a second apart).
    QString addEdition(const MetadataRelease &release, const QList<CopyDraft> &copies = {CopyDraft{}})
    {
        // The id comes from adding the first draft, so `copies` must hold at least one.
        std::optional<QString> editionId;
        QDateTime added = QDateTime::fromMSecsSinceEpoch(1'600'000'000'000);
        for (CopyDraft draft : copies) {
            // Any date in the draft is overwritten: the third copy gets the start time plus two
            // seconds.
            draft.dateAdded = added;
            added = added.addSecs(1);
            if (!editionId)
                editionId = await(collection->addToCollection(release, draft)).editionId;
            else
                await(collection->addCopy(*editionId, draft));
        }
        return *editionId;
    }

    // Declared first because the members below are built from its database, writer and folder; it
    // is also destroyed last.
    SyncDevice device{QStringLiteral("aaaaaaaaaaaaaaaa"), 1'700'000'000'000};
    std::shared_ptr<CollectionRepository> collection = std::make_shared<CollectionRepository>(device.db, device.writer);
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(device.folder.file(QStringLiteral("images")));
    QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    std::unique_ptr<SaleExportService> service;
};

inline MetadataRelease saleRelease(const QString &artist, const QString &title, MediaType media = MediaType::vinyl)
{
    MetadataRelease release;
    release.artists = {ArtistCredit{artist}};
    release.title = title;
    release.mediaType = media;
    release.format = media == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp;
    return release;
}

// Tests in one language, English unless they choose another.
struct SaleTest : ::testing::Test {
    void SetUp() override { language(QStringLiteral("en")); }
    static void language(const QString &code) { setCurrentL10n(lookupAppLocalizations(code)); }
};

} // namespace quorvale::test
