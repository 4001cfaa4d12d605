#pragma once

#include "core/serial_queue.h"
#include "data/repositories/catalogue_additions.h"
#include "domain/copy_draft.h"
#include "domain/market_price.h"
#include "domain/metadata_candidate.h"
#include "domain/metadata_release.h"
#include "domain/stored_image.h"
#include "services/metadata/metadata_provider.h"
#include "services/metadata/rate_limiter.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

class CollectionRepository;
class ImageStore;

// The limiter each catalogue's image downloads wait for; a catalogue without one is not held back.
using CatalogLimiters = QMap<MetadataSource, std::shared_ptr<RateLimiter>>;

// Where data fetched from the online catalogues becomes collection data: full releases behind
// search hits, editions refreshed and enriched from their linked release, covers stored, fetched
// releases added as copies, and Discogs market prices looked up and kept.
//
// Create it with std::make_shared: the market prices saved after adds run on a queue of their own
// that holds the service until its last job ended, so a service replaced meanwhile still finishes
// them. Everything runs on the thread that owns the HTTP client and the database object.
class CatalogService : public std::enable_shared_from_this<CatalogService> {
public:
    // The display currency at the moment of the call.
    using CurrencyFunction = std::function<QString()>;

    CatalogService(std::shared_ptr<CollectionRepository> repository, std::shared_ptr<ImageStore> images,
                   MetadataProviders providers, std::shared_ptr<QNetworkAccessManager> http, bool downloadCovers,
                   CatalogLimiters limiters, CurrencyFunction defaultCurrency);
    ~CatalogService();
    CatalogService(const CatalogService &) = delete;
    CatalogService &operator=(const CatalogService &) = delete;

    // Each image request may take this long, redirects included.
    static constexpr Milliseconds imageTimeout{30000};

    bool downloadCovers() const { return _downloadCovers; }
    // The first configured client of that catalogue; null when there is none.
    std::shared_ptr<MetadataProvider> providerFor(MetadataSource source) const;
    // The first configured client that knows market prices; null when there is none.
    std::shared_ptr<MarketPriceSource> marketSource() const;
    bool canRefresh(std::optional<qint64> discogsReleaseId, std::optional<QString> mbReleaseId) const;

    // The full release behind a search hit. Fails unauthorised when its catalogue is not set up.
    QCoro::Task<MetadataRelease> loadRelease(MetadataCandidate candidate);
    // Fills what the edition lacks from its linked release (Discogs before MusicBrainz); gives the
    // changed fields' labels. Fails unauthorised when no set-up catalogue knows the edition.
    QCoro::Task<QStringList> refreshEdition(QString editionId);
    // Merges a fetched release into the edition (fill or replace) and adds its new covers; gives
    // the changed fields' labels in field order, the covers last. `source` decides only how covers
    // are downloaded (default: the release's own).
    QCoro::Task<QStringList> enrichEdition(QString editionId, MetadataRelease fetched, bool replace = false,
                                           std::optional<MetadataSource> source = std::nullopt);
    // Front, then back cover of the release, each tried once more at full size when its "-500"
    // address gives nothing; none at all when covers are not downloaded.
    QCoro::Task<QList<StoredImage>> fetchCovers(MetadataRelease release, std::optional<MetadataSource> source = std::nullopt);
    // One image into the image store; none for any failure, which nobody is told about.
    QCoro::Task<std::optional<StoredImage>> downloadImage(QString url, MetadataSource source, ImageKind kind);
    // Adds a copy of the release with the user's photos; covers are downloaded only for a new
    // edition. The market price is saved afterwards on the queue; the add does not wait for it.
    QCoro::Task<AddedCopy> addToCollection(MetadataRelease release, QList<StoredImage> photos, CopyDraft copy = emptyCopy(),
                                           std::optional<QString> existingEditionId = std::nullopt,
                                           std::optional<MarketPrice> marketPrice = std::nullopt);
    // The market price of a fetched release; nothing is stored.
    QCoro::Task<std::optional<MarketPrice>> marketPriceFor(MetadataRelease release);
    // Resolves, fetches and stores the edition's market price; without a Discogs release the
    // check time alone is stored. Fails unauthorised without a market source.
    QCoro::Task<std::optional<MarketPrice>> refreshMarketPrice(QString editionId);
    // A known id as it is, else the one Discogs release that barcode (or catalogue number and
    // artist) names; none when the hits do not agree on one.
    QCoro::Task<std::optional<qint64>> resolveDiscogsId(std::optional<QString> artist, std::optional<QString> barcode,
                                                        std::optional<QString> catalogNumber,
                                                        std::optional<qint64> knownId = std::nullopt);

    // What an add without a copy draft stores: no facts, euro prices.
    static CopyDraft emptyCopy();
    // The image store's source for covers of that catalogue.
    static ImageSource imageSourceFor(MetadataSource source);

    // Ends once every market-price save queued so far has ended.
    QCoro::Task<void> marketSavesDone();

private:
    // Queues a market-price save: the given price stored, or the edition's fetched; failures end
    // quietly and the next job runs.
    void _saveMarketPrice(QString editionId, std::optional<MarketPrice> marketPrice);
    QCoro::Task<void> saveMarketPriceNow(QString editionId, std::optional<MarketPrice> marketPrice);
    QCoro::Task<std::optional<StoredImage>> downloadCover(QString url, MetadataSource source, ImageKind kind);

    std::shared_ptr<CollectionRepository> _repository;
    std::shared_ptr<ImageStore> _images;
    MetadataProviders _providers;
    std::shared_ptr<QNetworkAccessManager> _http;
    bool _downloadCovers;
    CatalogLimiters _limiters;
    CurrencyFunction _defaultCurrency;
    std::shared_ptr<SerialQueue> _marketQueue = std::make_shared<SerialQueue>();
};

} // namespace quorvale
