/*
 * Turns answers from online music catalogues into stored editions, images and market prices. A
 * provider is picked from _providers by source or by ability, its answer is merged or added
 * through the repository, and covers pass through downloadCover and downloadImage into the image
 * store. An add puts its price save on _marketQueue and returns, while a direct refreshMarketPrice
 * bypasses that queue. A failed image or queued price save is only logged; other errors reach
 * whoever awaits the task. The coroutines take their arguments by value, since a caller's objects
 * may be gone when they resume.
 */
#include "services/catalog/catalog_service.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "core/normalize.h"
#include "data/repositories/collection_repository.h"
#include "domain/enumeration_labels.h"
#include "l10n/l10n_lookup.h"
#include "services/catalog/edition_merge.h"
#include "services/images/image_store.h"
#include "services/metadata/image_fetch.h"
#include "services/metadata/metadata_exception.h"

#include <QNetworkAccessManager>
#include <QSet>

namespace quorvale {
namespace {

// Cover addresses ending in this name a reduced image; without it they name the full one.
const QString reducedSuffix = QStringLiteral("-500");

MetadataException unauthorised(const QString &message)
{
    return MetadataException(message, {.unauthorized = true});
}

// The one release id a list of hits agrees on; none for no hit, for several ids, or an id that is
// not a number.
std::optional<qint64> soleReleaseId(const QList<MetadataCandidate> &hits)
{
    // A set, because repeated hits for one release count as agreement: ids 42 and 42 give 42,
    // while 42 and 43 give none.
    QSet<QString> ids;
    for (const MetadataCandidate &hit : hits)
        ids.insert(hit.id);
    if (ids.size() != 1)
        return std::nullopt;
    bool numeric = false;
    const qint64 id = ids.begin()->toLongLong(&numeric);
    return numeric ? std::optional<qint64>(id) : std::nullopt;
}

// Expects a number that is already normalised and compares each hit's own number in the same form.
// A hit whose number normalises to nothing is dropped, since an empty optional never equals a
// string.
QList<MetadataCandidate> withCatalogNumber(const QList<MetadataCandidate> &hits, const QString &normalized)
{
    QList<MetadataCandidate> kept;
    for (const MetadataCandidate &hit : hits) {
        if (hit.catalogNumber && normalizeCatalogNumber(*hit.catalogNumber) == normalized)
            kept.append(hit);
    }
    return kept;
}

} // namespace

CatalogService::CatalogService(std::shared_ptr<CollectionRepository> repository, std::shared_ptr<ImageStore> images,
                               MetadataProviders providers, std::shared_ptr<QNetworkAccessManager> http, bool downloadCovers,
                               CatalogLimiters limiters, CurrencyFunction defaultCurrency)
    : _repository(std::move(repository)), _images(std::move(images)), _providers(std::move(providers)),
      _http(std::move(http)), _downloadCovers(downloadCovers), _limiters(std::move(limiters)),
      _defaultCurrency(std::move(defaultCurrency))
{
}

CatalogService::~CatalogService() = default;

// The order of _providers decides between several clients of one catalogue. An unconfigured client
// is passed over and does not end the search.
std::shared_ptr<MetadataProvider> CatalogService::providerFor(MetadataSource source) const
{
    for (const auto &provider : _providers) {
        if (provider->source() == source && provider->isConfigured())
            return provider;
    }
    return nullptr;
}

// Looks for the ability by cast, not by source, so a provider takes part by also implementing
// MarketPriceSource. The returned pointer shares ownership with that provider.
std::shared_ptr<MarketPriceSource> CatalogService::marketSource() const
{
    for (const auto &provider : _providers) {
        if (auto market = std::dynamic_pointer_cast<MarketPriceSource>(provider); market && market->isConfigured())
            return market;
    }
    return nullptr;
}

// Makes the same test as the choice of provider in refreshEdition, without any request. The two
// must change together, or a refresh reported as possible here would throw there.
bool CatalogService::canRefresh(std::optional<qint64> discogsReleaseId, std::optional<QString> mbReleaseId) const
{
    return (discogsReleaseId && providerFor(MetadataSource::discogs))
        || (mbReleaseId && providerFor(MetadataSource::musicBrainz));
}

CopyDraft CatalogService::emptyCopy()
{
    CopyDraft draft;
    draft.currency = QStringLiteral("EUR");
    return draft;
}

// Deezer and Apple Music covers share the imported source. MusicBrainz and manual leave the switch
// for the return below it.
ImageSource CatalogService::imageSourceFor(MetadataSource source)
{
    switch (source) {
    case MetadataSource::discogs:
        return ImageSource::discogs;
    case MetadataSource::deezer:
    case MetadataSource::appleMusic:
        return ImageSource::imported;
    case MetadataSource::musicBrainz:
    case MetadataSource::manual:
        break;
    }
    return ImageSource::coverArtArchive;
}

QCoro::Task<MetadataRelease> CatalogService::loadRelease(MetadataCandidate candidate)
{
    const std::shared_ptr<MetadataProvider> provider = providerFor(candidate.source);
    if (!provider)
        throw unauthorised(currentL10n().catalogSourceNotConfigured(label(candidate.source)));
    auto fetching = provider->fetchRelease(candidate.id);
    co_return co_await std::move(fetching);
}

QCoro::Task<QStringList> CatalogService::refreshEdition(QString editionId)
{
    auto reading = _repository->getEditionDetail(editionId);
    const std::optional<EditionDetail> detail = co_await std::move(reading);
    if (!detail)
        co_return QStringList();
    const EditionRow &edition = detail->edition;
    std::shared_ptr<MetadataProvider> provider;
    QString releaseId;
    // The assignment inside each condition makes a linked id count only if its catalogue has a
    // configured client. An edition with both ids but no usable Discogs client therefore goes on
    // to its MusicBrainz id.
    if (edition.discogsReleaseId && (provider = providerFor(MetadataSource::discogs))) {
        releaseId = QString::number(*edition.discogsReleaseId);
    } else if (edition.mbReleaseId && (provider = providerFor(MetadataSource::musicBrainz))) {
        releaseId = *edition.mbReleaseId;
    } else {
        throw unauthorised(currentL10n().catalogNoSourceForPressing());
    }
    const MetadataSource source = provider->source();
    auto fetching = provider->fetchRelease(releaseId);
    MetadataRelease fetched = co_await std::move(fetching);
    // Passing the provider's source has the covers fetched with that catalogue's headers and
    // limiter, whatever source the release itself names.
    auto enriching = enrichEdition(editionId, std::move(fetched), false, source);
    co_return co_await std::move(enriching);
}

// Writes the merged fields first and adds images afterwards, so a cover that cannot be had leaves
// the field changes in place. The covers come from the fetched release, because the merged one
// carries no image addresses.
QCoro::Task<QStringList> CatalogService::enrichEdition(QString editionId, MetadataRelease fetched, bool replace,
                                                       std::optional<MetadataSource> source)
{
    auto reading = _repository->getEditionDetail(editionId);
    const std::optional<EditionDetail> detail = co_await std::move(reading);
    if (!detail)
        co_return QStringList();
    auto crediting = _repository->releaseCredits(detail->release.id);
    const QList<ArtistCredit> credits = co_await std::move(crediting);
    EditionMerge merge = EditionMerge::of(*detail, credits, fetched, replace);
    auto writing = _repository->updateEditionAndRelease(editionId, merge.release, merge.updateTracks);
    co_await std::move(writing);

    // Records what the edition held before the download: an existing front blocks a new one, in
    // replace mode too, and the hashes catch pictures it already has.
    bool hadFront = false;
    QSet<QString> hashes;
    for (const ImageRow &image : detail->images) {
        hadFront = hadFront || image.kind == storedCode(ImageKind::front);
        hashes.insert(image.hash);
    }
    auto downloading = fetchCovers(fetched, source);
    const QList<StoredImage> covers = co_await std::move(downloading);
    const AppLocalizations &l10n = currentL10n();
    // Back covers go behind the existing images: with three stored, the first new one gets 3. A
    // front takes 0 and uses up no number.
    int nextSortOrder = int(detail->images.size());
    for (const StoredImage &image : covers) {
        const bool front = image.kind == ImageKind::front;
        // This can be tested only after the download, when the hash is known. Each added hash
        // joins the set, so a back cover identical to the front just added is skipped as well.
        if ((front && hadFront) || hashes.contains(image.hash))
            continue;
        auto adding = _repository->addImage(editionId, image, front ? 0 : nextSortOrder++);
        co_await std::move(adding);
        hashes.insert(image.hash);
        merge.labels.append(front ? l10n.catalogFieldCover() : l10n.catalogFieldBackCover());
    }
    co_return merge.labels;
}

QCoro::Task<QList<StoredImage>> CatalogService::fetchCovers(MetadataRelease release, std::optional<MetadataSource> source)
{
    QList<StoredImage> covers;
    if (!_downloadCovers)
        co_return covers;
    const MetadataSource from = source.value_or(release.source);
    const std::pair<std::optional<QString>, ImageKind> wanted[] = {{release.coverUrl, ImageKind::front},
                                                                   {release.backCoverUrl, ImageKind::back}};
    for (const auto &[url, kind] : wanted) {
        if (!url)
            continue;
        auto downloading = downloadCover(*url, from, kind);
        if (std::optional<StoredImage> image = co_await std::move(downloading))
            covers.append(*image);
    }
    co_return covers;
}

QCoro::Task<std::optional<StoredImage>> CatalogService::downloadCover(QString url, MetadataSource source, ImageKind kind)
{
    auto downloading = downloadImage(url, source, kind);
    std::optional<StoredImage> image = co_await std::move(downloading);
    // downloadImage gives an empty result for a failed request as well as for an empty one, so
    // either leads to the second attempt. An address ending in front-500 is retried as front; one
    // without the suffix gets a single attempt.
    if (!image && url.endsWith(reducedSuffix)) {
        auto fullSize = downloadImage(url.chopped(reducedSuffix.size()), source, kind);
        image = co_await std::move(fullSize);
    }
    co_return image;
}

QCoro::Task<std::optional<StoredImage>> CatalogService::downloadImage(QString url, MetadataSource source, ImageKind kind)
{
    ImageFetch fetch;
    fetch.url = QUrl(url);
    fetch.headers = imageHeadersOf(providerFor(source));
    fetch.limiter = _limiters.value(source);
    fetch.timeout = imageTimeout;
    // The try spans both the request and the storing, so an error from either ends in the log and
    // fetchCovers can go on to the next image.
    try {
        auto downloading = fetchImage(_http, std::move(fetch));
        const std::optional<QByteArray> bytes = co_await std::move(downloading);
        if (!bytes || bytes->isEmpty())
            co_return std::nullopt;
        auto ingesting = _images->ingestBytes(*bytes, kind, imageSourceFor(source));
        const IngestResult stored = co_await std::move(ingesting);
        co_return stored.image;
    } catch (const std::exception &error) {
        // An image that cannot be had only means one image less.
        logCaught(lcImages, QStringLiteral("Taking a catalogue image"), error);
    }
    co_return std::nullopt;
}

// Settles the target edition, gathers the images, stores the copy and then queues the price save.
// The match and the cover download must come first, because they read the release before it is
// moved into the repository.
QCoro::Task<AddedCopy> CatalogService::addToCollection(MetadataRelease release, QList<StoredImage> photos, CopyDraft copy,
                                                       std::optional<QString> existingEditionId,
                                                       std::optional<MarketPrice> marketPrice)
{
    std::optional<QString> target = std::move(existingEditionId);
    if (!target) {
        auto matching = _repository->findMatchingEdition(release);
        target = co_await std::move(matching);
    }
    QList<StoredImage> images;
    // With a target the list stays empty, so downloadedFront is false and a photo marked as front
    // keeps its kind.
    if (!target) {
        auto downloading = fetchCovers(release);
        images = co_await std::move(downloading);
    }
    const bool downloadedFront =
        std::any_of(images.cbegin(), images.cend(), [](const StoredImage &image) { return image.kind == ImageKind::front; });
    // The downloaded front is the cover; the user's own front shots stay as photos beside it.
    for (const StoredImage &photo : std::as_const(photos))
        images.append(downloadedFront && photo.kind == ImageKind::front ? photo.withKind(ImageKind::other) : photo);

    auto adding = _repository->addToCollection(std::move(release), std::move(copy), std::move(images), std::move(target));
    const AddedCopy added = co_await std::move(adding);
    auto reading = _repository->editionById(added.editionId);
    const std::optional<EditionRow> edition = co_await std::move(reading);
    // A price handed in is saved even for an edition checked before. Without one, a lookup is
    // queued only if the edition was never checked or could not be read back.
    if (marketPrice || !edition || !edition->marketCheckedAt)
        _saveMarketPrice(added.editionId, std::move(marketPrice));
    co_return added;
}

void CatalogService::_saveMarketPrice(QString editionId, std::optional<MarketPrice> marketPrice)
{
    // With no price to store and no client to ask, the job could only throw in refreshMarketPrice
    // and fill the log.
    if (!marketPrice && !marketSource())
        return;
    SerialQueue::Step job = [self = shared_from_this(), editionId = std::move(editionId),
                             marketPrice = std::move(marketPrice)]() { return self->saveMarketPriceNow(editionId, marketPrice); };
    // Started now and left to run: the queue and the job keep what they need.
    [](std::shared_ptr<SerialQueue> queue, SerialQueue::Step step) -> QCoro::Task<void> {
        // The lambda captures nothing on purpose: captures would live in the temporary closure,
        // which is gone after this statement, while parameters live on in the coroutine's frame.
        // Dropping the returned task does not stop the coroutine.
        auto running = queue->run(std::move(step));
        co_await std::move(running);
    }(_marketQueue, std::move(job));
}

QCoro::Task<void> CatalogService::saveMarketPriceNow(QString editionId, std::optional<MarketPrice> marketPrice)
{
    try {
        if (!marketPrice) {
            auto refreshing = refreshMarketPrice(editionId);
            co_await std::move(refreshing);
            co_return;
        }
        auto reading = _repository->editionById(editionId);
        const std::optional<EditionRow> edition = co_await std::move(reading);
        if (!edition)
            co_return;
        // The price's release id becomes the edition's Discogs link only where none is stored, so
        // an existing link stays.
        const std::optional<qint64> link = edition->discogsReleaseId ? std::nullopt : marketPrice->releaseId;
        auto storing = _repository->setMarketPrice(editionId, marketPrice, link);
        co_await std::move(storing);
    } catch (const std::exception &error) {
        // A price that cannot be had is no failure of the add that asked for it.
        logCaught(lcCatalogue, QStringLiteral("Finding the market price of edition %1").arg(editionId), error);
    }
}

QCoro::Task<void> CatalogService::marketSavesDone()
{
    // An empty job placed behind the others: the queue runs its jobs one after another, so the end
    // of this one means the earlier ones have ended. Saves queued later are not waited for.
    SerialQueue::Step nothing = []() -> QCoro::Task<void> { co_return; };
    auto waiting = _marketQueue->run(std::move(nothing));
    co_await std::move(waiting);
}

QCoro::Task<std::optional<MarketPrice>> CatalogService::marketPriceFor(MetadataRelease release)
{
    const std::shared_ptr<MarketPriceSource> source = marketSource();
    if (!source)
        co_return std::nullopt;
    // Takes the Discogs id field first, then the release's own id if it came from Discogs. Text
    // such as 123abc is no number and leaves the id unknown, so barcode and catalogue number
    // decide.
    std::optional<qint64> known = release.discogsReleaseId;
    if (!known && release.source == MetadataSource::discogs && release.id) {
        bool numeric = false;
        const qint64 id = release.id->toLongLong(&numeric);
        if (numeric)
            known = id;
    }
    auto resolving = resolveDiscogsId(release.artistDisplay(), release.barcode, release.catalogNumber, known);
    const std::optional<qint64> id = co_await std::move(resolving);
    if (!id)
        co_return std::nullopt;
    auto fetching = source->fetchMarketPrice(QString::number(*id), _defaultCurrency());
    co_return co_await std::move(fetching);
}

// An edition that is missing or marked deleted gives no price and causes no write. If the search
// or the fetch throws, the write at the end is not reached either, so this call leaves the check
// time as it was.
QCoro::Task<std::optional<MarketPrice>> CatalogService::refreshMarketPrice(QString editionId)
{
    const std::shared_ptr<MarketPriceSource> source = marketSource();
    if (!source) {
        const AppLocalizations &l10n = currentL10n();
        throw unauthorised(l10n.catalogMarketNeedsToken(l10n.settingsSectionMetadata()));
    }
    auto reading = _repository->editionById(editionId);
    const std::optional<EditionRow> edition = co_await std::move(reading);
    if (!edition || edition->deleted)
        co_return std::nullopt;
    auto releaseReading = _repository->releaseById(edition->releaseId);
    const std::optional<ReleaseRow> release = co_await std::move(releaseReading);
    const std::optional<QString> artist = release ? std::optional<QString>(release->artistDisplay) : std::nullopt;
    auto resolving = resolveDiscogsId(artist, edition->barcode, edition->catalogNumber, edition->discogsReleaseId);
    const std::optional<qint64> id = co_await std::move(resolving);
    std::optional<MarketPrice> price;
    std::optional<qint64> link;
    if (id) {
        auto fetching = source->fetchMarketPrice(QString::number(*id), _defaultCurrency());
        price = co_await std::move(fetching);
        // A newly found id is passed on for storing even if no price came back for it, which can
        // spare the next refresh the search.
        if (!edition->discogsReleaseId)
            link = id;
    }
    // Without a price only the time of the check is stored.
    auto storing = _repository->setMarketPrice(editionId, price, link);
    co_await std::move(storing);
    co_return price;
}

// Tries the known id, then the barcode, then catalogue number with artist. A usable barcode is
// final: if its hits settle nothing, the catalogue number only narrows those hits and no second
// search is made.
QCoro::Task<std::optional<qint64>> CatalogService::resolveDiscogsId(std::optional<QString> artist, std::optional<QString> barcode,
                                                                     std::optional<QString> catalogNumber,
                                                                     std::optional<qint64> knownId)
{
    if (knownId)
        co_return knownId;
    const std::shared_ptr<MarketPriceSource> source = marketSource();
    if (!source)
        co_return std::nullopt;
    const std::optional<QString> catalogNorm = catalogNumber ? normalizeCatalogNumber(*catalogNumber) : std::nullopt;
    const std::optional<QString> barcodeNorm = barcode ? normalizeBarcode(*barcode) : std::nullopt;
    if (barcodeNorm) {
        auto searching = source->searchByBarcode(*barcodeNorm);
        const QList<MetadataCandidate> hits = co_await std::move(searching);
        if (const std::optional<qint64> id = soleReleaseId(hits))
            co_return id;
        if (!catalogNorm)
            co_return std::nullopt;
        // If hits 11 and 12 share the barcode and only 11 carries the catalogue number, the result
        // is 11; if both carry it, there is none.
        co_return soleReleaseId(withCatalogNumber(hits, *catalogNorm));
    }
    if (!catalogNorm || !artist || artist->trimmed().isEmpty())
        co_return std::nullopt;
    // The search gets the number as it was written; the normalised form serves only to compare the
    // hits.
    auto searching = source->searchByCatalogNumber(*catalogNumber);
    const QList<MetadataCandidate> hits = co_await std::move(searching);
    const QString folded = normalizeText(*artist);
    QList<MetadataCandidate> matching;
    for (const MetadataCandidate &hit : withCatalogNumber(hits, *catalogNorm)) {
        if (normalizeText(hit.artist).contains(folded))
            matching.append(hit);
    }
    co_return soleReleaseId(matching);
}

} // namespace quorvale
