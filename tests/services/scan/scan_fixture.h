/*
 * Wires the scan services together for tests that run whole flows, with scripted fakes only where
 * vision and catalogues would answer. The pipeline, the identification and the catalogue service
 * are built on the same fake objects that the tests hold, so a test scripts a fake, runs a flow
 * through services() and then reads the calls logged or the rows written.
 */
#pragma once

#include "data/repositories/collection_test_support.h"
#include "l10n/l10n_lookup.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_store.h"
#include "services/scan/identification_service.h"
#include "services/scan/scan_fakes.h"
#include "services/scan/scan_session.h"

#include "support/test_folder.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QTest>

namespace quorvale::test {

// The scan flows over a real collection database and image store, the fake vision service and
// two fake catalogues, in English.
struct ScanFixture : CollectionFixture {
    void SetUp() override { setCurrentL10n(lookupAppLocalizations(QStringLiteral("en"))); }
    // The market prices that adds queue write through this fixture's writer.
    void TearDown() override { await(catalog->marketSavesDone()); }

    // Members are built in this order and destroyed in reverse: folder must precede images and
    // pipeline, which take paths from it, and the repositories, fakes and images must precede the
    // services built on them.
    TestFolder folder;
    std::shared_ptr<CollectionRepository> repository = std::make_shared<CollectionRepository>(db, writer);
    std::shared_ptr<WishlistRepository> wishlist = std::make_shared<WishlistRepository>(db, writer);
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(folder.file("images"));
    std::shared_ptr<FakeVision> vision = std::make_shared<FakeVision>();
    // Both identification and catalog get this object, so its calls list mixes searches, release
    // fetches and price questions in the order they arrive.
    std::shared_ptr<FakeCatalog> discogs = std::make_shared<FakeCatalog>(MetadataSource::discogs);
    std::shared_ptr<FakeCatalog> musicBrainz = std::make_shared<FakeCatalog>(MetadataSource::musicBrainz);
    std::shared_ptr<ScanPipeline> pipeline = std::make_shared<ScanPipeline>(vision, images, folder.file("tmp"));
    std::shared_ptr<IdentificationService> identification =
        std::make_shared<IdentificationService>(MetadataProviders{discogs, musicBrainz});
    std::shared_ptr<CollectionMatcher> matcher = std::make_shared<CollectionMatcher>(db, repository);
    std::shared_ptr<CatalogService> catalog = std::make_shared<CatalogService>(
        repository, images, MetadataProviders{discogs, musicBrainz}, std::make_shared<QNetworkAccessManager>(), false,
        CatalogLimiters{}, [] { return QStringLiteral("EUR"); });
    QStringList savedMedia;

    ScanServices services()
    {
        // Each getter reads the member when it is called, so a pointer swapped later is seen, but
        // the result must not outlive the fixture because the lambdas hold this.
        ScanServices s;
        s.pipeline = [this] { return pipeline; };
        s.identification = [this] { return identification; };
        s.matcher = [this] { return matcher; };
        s.collection = [this] { return repository; };
        s.catalog = [this] { return catalog; };
        s.wishlist = [this] { return wishlist; };
        // The medium is logged at the call, before the task is awaited. The returned coroutine
        // comes from a lambda without captures, so nothing dangles once that temporary lambda is
        // gone.
        s.savePreferredMedia = [this](QString media) -> QCoro::Task<void> {
            savedMedia.append(media);
            return []() -> QCoro::Task<void> { co_return; }();
        };
        return s;
    }

    // A photo file of its own colour.
    QString photo(const QString &name, int n)
    {
        QImage image(200, 200, QImage::Format_RGB32);
        // The product wraps at 32 bits and its top byte is overwritten with full alpha, leaving
        // the low 24 bits as colour: n = 1 gives 0x9E3779B1 and so 0xFF3779B1. The odd factor
        // keeps these colours distinct for different n below 2^24.
        image.fill(QColor::fromRgb(QRgb(0xFF000000u | quint32(n * 2654435761u))));
        const QString path = folder.file(name);
        EXPECT_TRUE(image.save(path, "JPEG", 90));
        return path;
    }

    // A release a fake catalogue gives for a candidate.
    static MetadataRelease fetched(const QString &title, MediaType media = MediaType::vinyl, std::optional<qint64> discogsId = {})
    {
        MetadataRelease r;
        // The source stays discogs even when the musicBrainz fake hands the release out, and media
        // other than cd get the lp format.
        r.source = MetadataSource::discogs;
        r.title = title;
        r.artists = {ArtistCredit{.name = QStringLiteral("The Lanterns")}};
        r.mediaType = media;
        r.format = media == MediaType::cd ? ReleaseFormat::cd : ReleaseFormat::lp;
        r.discogsReleaseId = discogsId;
        return r;
    }

    // Keeps the event loop running while it waits, so timers and coroutines go on; a timeout
    // returns false, which the caller has to check.
    static bool waitFor(const std::function<bool()> &condition, int ms = 5000) { return QTest::qWaitFor(condition, ms); }
};

} // namespace quorvale::test
