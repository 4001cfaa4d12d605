#pragma once

#include "data/repositories/collection_test_support.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_store.h"
#include "services/metadata/catalog_test_support.h"

#include "support/test_folder.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

namespace quorvale::test {

// A picture the stub serves as an image; each colour gives other bytes and so another hash.
inline QByteArray jpegOf(QColor color)
{
    QImage image(320, 320, QImage::Format_RGB888);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

inline StubResponse imageAnswer(QColor color)
{
    return StubResponse::json(jpegOf(color)).header("Content-Type", "image/jpeg");
}

// The catalogue service over a temporary collection database, an image store in a temporary
// folder and both catalogue clients against the local stub (MusicBrainz' cover images too), with
// a test clock behind the limiters; in English.
struct CatalogServiceTest : CatalogTest {
    SyncDevice device{QStringLiteral("dev1"), 1'700'000'000'000};
    std::shared_ptr<AppDatabase> db = device.db;
    std::shared_ptr<CollectionRepository> repo = std::make_shared<CollectionRepository>(db, device.writer);
    TestFolder imageFolder;
    std::shared_ptr<ImageStore> images = std::make_shared<ImageStore>(imageFolder.path());
    std::shared_ptr<DiscogsProvider> discogsClient = std::make_shared<DiscogsProvider>(discogs());
    std::shared_ptr<MusicBrainzProvider> musicBrainzClient = std::make_shared<MusicBrainzProvider>(
        http, musicBrainzLimiter, userAgent, MusicBrainzOrigins{stub.origin(), stub.origin()},
        CatalogClientOptions{clock.wait(), Milliseconds(20000)});

    MetadataProviders bothCatalogues() const { return {discogsClient, musicBrainzClient}; }

    std::shared_ptr<CatalogService> service(bool covers = true, std::optional<MetadataProviders> providers = std::nullopt)
    {
        return std::make_shared<CatalogService>(repo, images, providers.value_or(bothCatalogues()), http, covers,
                                                CatalogLimiters{{MetadataSource::discogs, discogsLimiter}},
                                                [] { return QStringLiteral("EUR"); });
    }

    // An address on the stub.
    QString at(const QString &path) const { return stub.origin().toString() + path; }

    // The Discogs release answer with its images on the stub ("/img/night-ferry.jpg" front,
    // "/img/night-ferry-back.jpg" back).
    QByteArray discogsRelease() const
    {
        QByteArray body = fixture(QStringLiteral("http/discogs/release.json"));
        return body.replace("https://i.discogs.com/", (stub.origin().toString() + QStringLiteral("/img/")).toUtf8());
    }

    // An owned edition as a release describes it, owned a second after the one before; its id.
    QString owned(const MetadataRelease &release, const QList<StoredImage> &photos = {})
    {
        device.wall += 1000;
        return await(repo->addToCollection(release, CopyDraft{}, photos)).editionId;
    }

    QStringList rows(const QString &sql, const QVariantList &args = {}) { return device.rows(sql, args); }
    qsizetype requestCount(const QByteArray &prefix) const
    {
        qsizetype n = 0;
        for (const StubRequest &request : stub.requests())
            n += request.path.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

} // namespace quorvale::test
