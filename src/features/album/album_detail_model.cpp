#include "features/album/album_detail_model.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "features/market/market_card_map.h"

#include "app/platform/capture_service.h"
#include "app/platform/url_opener.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/sorting_repository.h"
#include "domain/enumeration_labels.h"
#include "domain/sorting/sorting_engine.h"
#include "features/album/album_images.h"
#include "features/album/album_texts.h"
#include "features/album/copy_fields_model.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_error_text.h"
#include "services/images/image_store.h"
#include "services/metadata/metadata_exception.h"

#include <QDateTime>
#include <QTimer>

namespace quorvale {
namespace {

QVariant optionalValue(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

template<typename T>
QVariant optionalNumber(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariantList rowsToList(const QList<AlbumRow> &rows)
{
    QVariantList list;
    for (const AlbumRow &row : rows)
        list.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return list;
}

} // namespace

AlbumDetailModel::AlbumDetailModel(QObject *parent) : AppBoundModel(parent)
{
    // Every text of the page is in the interface language.
    connect(this, &AppBoundModel::changed, this, &AlbumDetailModel::detailChanged);
    connect(this, &AppBoundModel::changed, this, &AlbumDetailModel::shelvesChanged);
    connect(this, &AlbumDetailModel::detailChanged, this, &AlbumDetailModel::marketChanged);
    connect(this, &AlbumDetailModel::detailChanged, this, &AlbumDetailModel::sortingChanged);
    connect(this, &AlbumDetailModel::detailChanged, this, &AlbumDetailModel::quietMarketCheck);
}

void AlbumDetailModel::setEditionId(const QString &id)
{
    if (id == _editionId)
        return;
    _editionId = id;
    _marketChecked = false;
    bind();
    emit editionIdChanged();
}

template<typename T>
void AlbumDetailModel::followStream(ProviderWatch<T> &watch, QMetaObject::Connection &connection,
                                    void (AlbumDetailModel::*signal)())
{
    disconnect(connection);
    if (const std::shared_ptr<T> stream = watch.value())
        connection = connect(stream.get(), &LiveStreamBase::updated, this, signal);
}

void AlbumDetailModel::bind()
{
    _detail.reset();
    _snapshot.reset();
    _placements.reset();
    _shelves.reset();
    _lastCompartment.reset();
    _rates.reset();
    _error.clear();
    Providers *running = providers();
    if (running && !_editionId.isEmpty()) {
        _detail.set(running, editionDetailProvider(_editionId), this, [this] {
            followStream(_detail, _detailConnection, &AlbumDetailModel::detailChanged);
            emit detailChanged();
        });
        _snapshot.set(running, sortingSnapshotProvider, this, [] {});
        // The placements are rebuilt after the snapshot they come from: the page follows them, not
        // the snapshot, so it never reads the previous ones.
        _placements.set(running, editionPlacementProvider, this, [this] { emit sortingChanged(); });
        _shelves.set(running, shelvesProvider, this, [this] {
            followStream(_shelves, _shelvesConnection, &AlbumDetailModel::shelvesChanged);
            emit shelvesChanged();
        });
        _lastCompartment.set(running, lastCompartmentProvider, this, [] {});
        try {
            _rates = running->read(exchangeRatesProvider);
            connect(_rates.get(), &AsyncValueBase::settled, this, &AlbumDetailModel::marketChanged);
        } catch (const std::exception &) {
            _rates.reset(); // prices then stay in their own currency
        }
    }
    followStream(_detail, _detailConnection, &AlbumDetailModel::detailChanged);
    followStream(_shelves, _shelvesConnection, &AlbumDetailModel::shelvesChanged);
    emit changed();
}

const EditionDetail *AlbumDetailModel::detail() const
{
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream || !stream->value() || !stream->value()->has_value())
        return nullptr;
    return &**stream->value();
}

QString AlbumDetailModel::state() const
{
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream)
        return QStringLiteral("loading");
    if (stream->error() && !stream->value())
        return QStringLiteral("error");
    if (!stream->value())
        return QStringLiteral("loading");
    return stream->value()->has_value() ? QStringLiteral("ready") : QStringLiteral("missing");
}

QVariantMap AlbumDetailModel::header() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    QVariantList facts;
    for (const AlbumFact &fact : albumFacts(*d))
        facts.append(QVariantMap{{QStringLiteral("text"), fact.text}, {QStringLiteral("dimmed"), fact.dimmed}});
    return {{QStringLiteral("title"), d->release.title},
            {QStringLiteral("artist"), d->release.artistDisplay},
            {QStringLiteral("media"), d->edition.mediaType},
            {QStringLiteral("format"), enumName(d->format())},
            {QStringLiteral("facts"), facts},
            {QStringLiteral("chips"), albumChips(d->release)}};
}

QVariantList AlbumDetailModel::images() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    QVariantList list;
    for (const ImageRow &image : sortedImages(d->images)) {
        const ImageKind kind = enumByName<ImageKind>(image.kind).value_or(ImageKind::other);
        list.append(QVariantMap{{QStringLiteral("id"), image.id},
                                {QStringLiteral("hash"), image.hash},
                                {QStringLiteral("kind"), enumName(kind)},
                                {QStringLiteral("kindLabel"), label(kind)}});
    }
    return list;
}

QVariantList AlbumDetailModel::markChoices(const QString &kind) const
{
    QVariantList choices;
    for (ImageKind choice : enumValues<ImageKind>()) {
        if (enumName(choice) != kind)
            choices.append(QVariantMap{{QStringLiteral("kind"), enumName(choice)},
                                       {QStringLiteral("text"), currentL10n().albumImageMarkAs(label(choice))}});
    }
    return choices;
}

QVariantList AlbumDetailModel::infoRows() const
{
    const EditionDetail *d = detail();
    return d ? rowsToList(albumInfoRows(*d)) : QVariantList();
}

QString AlbumDetailModel::discogsLink() const
{
    const EditionDetail *d = detail();
    if (!d || !d->edition.discogsUrl)
        return {};
    const std::optional<QUrl> link = discogsPageLink(d->edition.discogsUrl, d->edition.discogsReleaseId);
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

QString AlbumDetailModel::musicBrainzLink() const
{
    const EditionDetail *d = detail();
    const std::optional<QUrl> link = d ? musicBrainzPageLink(d->edition.mbReleaseId) : std::nullopt;
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

QVariantList AlbumDetailModel::tracks() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    QVariantList list;
    for (const TrackRow &track : d->tracks) {
        list.append(QVariantMap{{QStringLiteral("position"), track.position},
                                {QStringLiteral("title"), track.title},
                                {QStringLiteral("artist"), optionalValue(track.artist)},
                                {QStringLiteral("durationSec"), optionalNumber(track.durationSec)}});
    }
    return list;
}

QVariantMap AlbumDetailModel::listenQuery() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    return {{QStringLiteral("artist"), d->release.artistDisplay},
            {QStringLiteral("title"), d->release.title},
            {QStringLiteral("barcode"), d->edition.barcode.value_or(QString())}};
}

QVariantList AlbumDetailModel::copies() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    QVariantList list;
    for (const CopyWithLocation &entry : d->copies) {
        const CopyRow &copy = entry.copy;
        QVariantMap card{{QStringLiteral("id"), copy.id},
                         {QStringLiteral("rows"), rowsToList(copyRows(copy))},
                         {QStringLiteral("rating"), int(copy.rating.value_or(0))},
                         {QStringLiteral("notes"), copy.notes.value_or(QString())},
                         {QStringLiteral("compartmentId"), optionalValue(copy.compartmentId)},
                         {QStringLiteral("position"), optionalNumber(copy.position)},
                         {QStringLiteral("hasLocation"), entry.location.has_value()}};
        if (entry.location) {
            card.insert(QStringLiteral("place"), entry.location->place());
            card.insert(QStringLiteral("positionLabel"), entry.location->positionLabel().value_or(QString()));
            card.insert(QStringLiteral("shelfColor"), entry.location->shelfColor);
            card.insert(QStringLiteral("shelfId"), entry.location->shelfId);
        }
        list.append(card);
    }
    return list;
}

QVariantList AlbumDetailModel::otherPressings() const
{
    const EditionDetail *d = detail();
    if (!d)
        return {};
    QVariantList list;
    for (const EditionRow &edition : d->otherEditions)
        list.append(QVariantMap{{QStringLiteral("id"), edition.id}, {QStringLiteral("text"), otherPressingText(edition)}});
    return list;
}

QString AlbumDetailModel::sortLine() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return {};
    const std::shared_ptr<const SortingEngine> engine = providers()->read(sortingEngineProvider);
    const std::shared_ptr<const EditionPlacements> placements = providers()->read(editionPlacementProvider);
    const auto it = placements->constFind(d->edition.id);
    if (!engine || it == placements->cend())
        return {};
    QString line = currentL10n().albumShelfSorting(engine->groupLabel(it->group));
    if (it->isCompilation && it->group != QStringLiteral("@compilations"))
        line += QStringLiteral(" · ") + currentL10n().albumCompilationTag();
    return line;
}

bool AlbumDetailModel::compilationChecked() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return false;
    const std::shared_ptr<const EditionPlacements> placements = providers()->read(editionPlacementProvider);
    const auto it = placements->constFind(d->edition.id);
    return effectiveCompilation(it == placements->cend() ? std::nullopt : std::optional<bool>(it->isCompilation),
                                d->release.compilation);
}

bool AlbumDetailModel::canRefresh() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return false;
    try {
        return providers()->read(catalogServiceProvider)->canRefresh(d->edition.discogsReleaseId, d->edition.mbReleaseId);
    } catch (const std::exception &) {
        return false;
    }
}

bool AlbumDetailModel::cameraAvailable() const
{
    return providers() && *providers()->read(coverCameraAvailableProvider);
}

QVariantMap AlbumDetailModel::market() const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return {};
    std::shared_ptr<MarketPriceSource> source;
    try {
        source = providers()->read(catalogServiceProvider)->marketSource();
    } catch (const std::exception &) {
        source.reset();
    }
    MarketCardInput input;
    input.price = EditionMarketPrice::market(d->edition);
    input.loading = _marketLoading;
    input.refreshable = source != nullptr;
    if (!source && !input.price)
        input.hint = currentL10n().marketNeedsDiscogsToken(currentL10n().settingsSectionMetadata());
    const ExchangeRates *rates = _rates && _rates->value() && *_rates->value() ? &**_rates->value() : nullptr;
    const MarketCardContent card = marketCardContent(input, QDateTime::currentDateTimeUtc(),
                                                     *providers()->read(defaultCurrencyProvider), rates);
    return marketCardMap(card);
}

bool AlbumDetailModel::shelvesHaveCompartments() const
{
    const std::shared_ptr<ShelvesStream> stream = _shelves.isSet() ? _shelves.value() : nullptr;
    if (!stream || !stream->value())
        return false;
    return std::any_of(stream->value()->cbegin(), stream->value()->cend(),
                       [](const ShelfWithStats &shelf) { return !shelf.compartments.isEmpty(); });
}

// --- images --------------------------------------------------------------------------------------

void AlbumDetailModel::pickImages()
{
    pickAndIngest();
}

void AlbumDetailModel::takePhoto()
{
    photoAndIngest();
}

void AlbumDetailModel::dropUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    addImages(imagePaths(paths));
}

void AlbumDetailModel::addImages(const QStringList &paths)
{
    ingest(paths);
}

QCoro::Task<void> AlbumDetailModel::pickAndIngest()
{
    if (!providers())
        co_return;
    QPointer<AlbumDetailModel> self(this);
    std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    QStringList paths;
    try {
        auto picking = capture->pickFromLibrary();
        paths = co_await std::move(picking);
    } catch (const std::exception &e) {
        if (self)
            emit message(userTextOf(e), true);
        co_return;
    }
    if (self)
        co_await ingest(paths);
}

QCoro::Task<void> AlbumDetailModel::photoAndIngest()
{
    const EditionDetail *d = detail();
    if (!providers() || !d)
        co_return;
    QPointer<AlbumDetailModel> self(this);
    std::shared_ptr<CaptureService> capture = providers()->read(captureServiceProvider);
    const MediaType media = d->mediaType();
    CoverPhotos photos;
    try {
        auto taking = capture->takeCoverPhotos(media, std::nullopt);
        photos = co_await std::move(taking);
    } catch (const std::exception &e) {
        if (self)
            emit message(userTextOf(e), true);
        co_return;
    }
    if (self && !photos.paths.isEmpty())
        co_await ingest(photos.paths);
}

QCoro::Task<void> AlbumDetailModel::ingest(QStringList paths)
{
    const EditionDetail *d = detail();
    if (paths.isEmpty() || !providers() || !d)
        co_return;
    QPointer<AlbumDetailModel> self(this);
    // The images as they stand now decide the kinds and where the new ones go.
    const QString editionId = d->edition.id;
    const QList<ImageKind> kinds = kindsForNewImages(d->images, int(paths.size()));
    int sortOrder = int(d->images.size());
    std::shared_ptr<ImageStore> store = providers()->read(imageStoreProvider);
    std::shared_ptr<CollectionRepository> repository = providers()->read(collectionRepositoryProvider);
    try {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            auto ingesting = store->ingestFile(paths.at(i), kinds.at(i), ImageSource::imported);
            const IngestResult stored = co_await std::move(ingesting);
            auto adding = repository->addImage(editionId, stored.image, sortOrder);
            co_await std::move(adding);
            ++sortOrder;
        }
    } catch (const std::exception &e) {
        if (self)
            emit message(currentL10n().albumImageSaveFailed(userTextOf(e)), true);
        co_return;
    }
    if (self)
        emit message(currentL10n().albumImagesAdded(paths.size()), false);
}

QCoro::Task<void> AlbumDetailModel::write(std::function<QCoro::Task<void>(Providers &)> work)
{
    if (!providers())
        co_return;
    // The page shows what was stored; a failed write leaves the last stored state in view.
    try {
        auto running = work(*providers());
        co_await std::move(running);
    } catch (const std::exception &e) {
        logCaught(lcDatabase, QStringLiteral("A write of the album page"), e);
    }
}

void AlbumDetailModel::useAsCover(const QString &imageId)
{
    write([imageId](Providers &p) { return p.read(collectionRepositoryProvider)->makePrimaryImage(imageId); });
}

void AlbumDetailModel::markImage(const QString &imageId, const QString &kind)
{
    const std::optional<ImageKind> chosen = enumByName<ImageKind>(kind);
    if (!chosen)
        return;
    write([imageId, chosen](Providers &p) -> QCoro::Task<void> {
        auto marking = p.read(collectionRepositoryProvider)->setImageKind(imageId, *chosen);
        co_await std::move(marking);
    });
}

void AlbumDetailModel::deleteImage(const QString &imageId)
{
    write([imageId](Providers &p) -> QCoro::Task<void> {
        auto deleting = p.read(collectionRepositoryProvider)->deleteImage(imageId);
        co_await std::move(deleting);
    });
}

// --- menu ----------------------------------------------------------------------------------------

void AlbumDetailModel::refresh()
{
    runRefresh();
}

QCoro::Task<void> AlbumDetailModel::runRefresh()
{
    const EditionDetail *d = detail();
    if (!providers() || !d)
        co_return;
    QPointer<AlbumDetailModel> self(this);
    const QString editionId = d->edition.id;
    try {
        std::shared_ptr<CatalogService> catalog = providers()->read(catalogServiceProvider);
        auto refreshing = catalog->refreshEdition(editionId);
        const QStringList added = co_await std::move(refreshing);
        if (self)
            emit message(added.isEmpty() ? currentL10n().albumRefreshNothingMissing()
                                         : currentL10n().albumFieldsAdded(added.join(QStringLiteral(", "))),
                         false);
    } catch (const std::exception &e) {
        if (self)
            emit message(currentL10n().albumRefreshFailed(userTextOf(e)), true);
    }
}

void AlbumDetailModel::toggleCompilation()
{
    const EditionDetail *d = detail();
    if (!d)
        return;
    const QString releaseId = d->release.id;
    const bool mark = !compilationChecked();
    write([releaseId, mark](Providers &p) { return p.read(sortingRepositoryProvider)->setReleaseCompilation(releaseId, mark); });
}

void AlbumDetailModel::openLink(const QString &link)
{
    if (!providers() || link.isEmpty())
        return;
    std::shared_ptr<UrlOpener> opener = providers()->read(urlOpenerProvider);
    // Whether it opened is not reported.
    [](std::shared_ptr<UrlOpener> opener, QUrl url) -> QCoro::Task<void> {
        try {
            co_await opener->open(url);
        } catch (const std::exception &error) {
            logCaught(lcChannel, QStringLiteral("Opening a link"), error);
        }
    }(opener, QUrl(link, QUrl::StrictMode));
}

// --- market --------------------------------------------------------------------------------------

bool AlbumDetailModel::wantsQuietMarketRefresh(const QDateTime &now) const
{
    const EditionDetail *d = detail();
    if (!d || !providers())
        return false;
    try {
        if (!providers()->read(catalogServiceProvider)->marketSource())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    const std::optional<MarketPrice> stored = EditionMarketPrice::market(d->edition);
    return !stored || !stored->isFreshAt(now);
}

void AlbumDetailModel::quietMarketCheck()
{
    if (_marketChecked || !detail())
        return;
    _marketChecked = true;
    if (wantsQuietMarketRefresh(QDateTime::currentDateTimeUtc()))
        runMarketRefresh(true);
}

void AlbumDetailModel::refreshMarket()
{
    runMarketRefresh(false);
}

QCoro::Task<void> AlbumDetailModel::runMarketRefresh(bool quiet)
{
    const EditionDetail *d = detail();
    if (!providers() || !d || _marketLoading)
        co_return;
    QPointer<AlbumDetailModel> self(this);
    const QString editionId = d->edition.id;
    _marketLoading = true;
    emit marketChanged();
    try {
        std::shared_ptr<CatalogService> catalog = providers()->read(catalogServiceProvider);
        auto refreshing = catalog->refreshMarketPrice(editionId);
        const std::optional<MarketPrice> price = co_await std::move(refreshing);
        if (self && !price && !quiet)
            emit message(currentL10n().marketNoDiscogsMatch(), false);
    } catch (const MetadataException &e) {
        if (self && !quiet)
            emit message(userTextOf(e), true);
    } catch (const std::exception &e) {
        // Not a catalogue failure: reported like one rather than thrown into the event loop.
        if (self && !quiet)
            emit message(userTextOf(e), true);
    }
    if (!self)
        co_return;
    _marketLoading = false;
    emit marketChanged();
}

// --- copies --------------------------------------------------------------------------------------

const CopyWithLocation *AlbumDetailModel::copyAt(int index) const
{
    const EditionDetail *d = detail();
    if (!d || index < 0 || index >= d->copies.size())
        return nullptr;
    return &d->copies.at(index);
}

QVariantMap AlbumDetailModel::newCopyDraft() const
{
    CopyDraft draft;
    draft.currency = QStringLiteral("EUR");
    const std::shared_ptr<LastCompartmentStream> last = _lastCompartment.isSet() ? _lastCompartment.value() : nullptr;
    if (last && last->value())
        draft.compartmentId = *last->value();
    return copyDraftToMap(draft);
}

void AlbumDetailModel::addCopy(const QVariantMap &map)
{
    const EditionDetail *d = detail();
    if (!d)
        return;
    const QString editionId = d->edition.id;
    const CopyDraft draft = copyDraftFromMap(map);
    write([editionId, draft](Providers &p) -> QCoro::Task<void> {
        std::shared_ptr<CollectionRepository> collection = p.read(collectionRepositoryProvider);
        std::shared_ptr<ShelfRepository> shelves = p.read(shelfRepositoryProvider);
        auto adding = collection->addCopy(editionId, draft);
        co_await std::move(adding);
        if (draft.compartmentId) {
            auto remembering = shelves->rememberCompartment(draft.compartmentId);
            co_await std::move(remembering);
        }
    });
}

void AlbumDetailModel::prepareLocationMenu(int copyIndex)
{
    const CopyWithLocation *entry = copyAt(copyIndex);
    const std::shared_ptr<ShelvesStream> stream = _shelves.isSet() ? _shelves.value() : nullptr;
    if (!entry || !stream || !stream->value())
        return;
    _locationMenu.setEntries(locationMenuItems(*stream->value(), entry->copy.compartmentId));
}

void AlbumDetailModel::sendCopyTo(int copyIndex, const QString &compartmentId)
{
    const CopyWithLocation *entry = copyAt(copyIndex);
    if (!entry || compartmentId.isEmpty())
        return;
    const QString copyId = entry->copy.id;
    write([copyId, compartmentId](Providers &p) -> QCoro::Task<void> {
        std::shared_ptr<ShelfRepository> shelves = p.read(shelfRepositoryProvider);
        auto moving = shelves->moveCopies({copyId}, compartmentId, true);
        co_await std::move(moving);
        auto remembering = shelves->rememberCompartment(compartmentId);
        co_await std::move(remembering);
    });
}

void AlbumDetailModel::clearCopyLocation(int copyIndex)
{
    const CopyWithLocation *entry = copyAt(copyIndex);
    if (!entry)
        return;
    const QString copyId = entry->copy.id;
    write([copyId](Providers &p) -> QCoro::Task<void> {
        auto moving = p.read(collectionRepositoryProvider)->moveCopy(copyId, std::nullopt, std::nullopt);
        co_await std::move(moving);
    });
}

void AlbumDetailModel::placeCopy(int copyIndex, const QVariant &compartmentId, const QVariant &position)
{
    const CopyWithLocation *entry = copyAt(copyIndex);
    if (!entry)
        return;
    const QString copyId = entry->copy.id;
    const std::optional<QString> compartment = compartmentId.isValid() && !compartmentId.isNull()
                                                       && !compartmentId.toString().isEmpty()
                                                   ? std::optional<QString>(compartmentId.toString())
                                                   : std::nullopt;
    bool ok = false;
    const int number = position.toInt(&ok);
    const std::optional<int> place = position.isValid() && !position.isNull() && ok ? std::optional<int>(number)
                                                                                   : std::nullopt;
    write([copyId, compartment, place](Providers &p) -> QCoro::Task<void> {
        auto moving = p.read(collectionRepositoryProvider)->moveCopy(copyId, compartment, place);
        co_await std::move(moving);
        auto remembering = p.read(shelfRepositoryProvider)->rememberCompartment(compartment);
        co_await std::move(remembering);
    });
}

} // namespace quorvale
