/*
 * Lists the album's images and runs the actions on them. Picking, photographing and dropping each
 * end in ingest(), which stores the files one by one and attaches them to the edition. Marking,
 * deleting and choosing a cover go through the page's write(). None of these touches the rows:
 * update() rebuilds them when the page signals detailChanged.
 */
#include "features/album/album_images_model.h"

#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "data/repositories/collection_repository.h"
#include "domain/enumeration_labels.h"
#include "features/album/album_detail_model.h"
#include "features/album/album_images.h"
#include "services/images/image_error_text.h"
#include "services/images/image_store.h"

#include <QPointer>

namespace quorvale {

AlbumImagesModel::AlbumImagesModel(AlbumDetailModel &page)
    : GadgetListModel(AlbumImage::staticMetaObject, "imageId", &page), _page(page)
{
    connect(&page, &AlbumDetailModel::detailChanged, this, &AlbumImagesModel::update);
}

// Without a detail the rows are emptied, so images of the edition shown before do not linger.
void AlbumImagesModel::update()
{
    const EditionDetail *d = _page.detail();
    setRows(d ? albumImages(*d) : QList<AlbumImage>());
}

// Compares by enum name. albumImages() turns an unknown stored kind into other, so for such an
// image the choice left out is other.
QVariantList AlbumImagesModel::markChoices(const QString &kind) const
{
    QVariantList choices;
    for (ImageKind choice : enumValues<ImageKind>()) {
        if (enumName(choice) != kind)
            choices.append(QVariantMap{{QStringLiteral("kind"), enumName(choice)},
                                       {QStringLiteral("text"), currentL10n().albumImageMarkAs(label(choice))}});
    }
    return choices;
}

void AlbumImagesModel::pickImages()
{
    pickAndIngest();
}

void AlbumImagesModel::takePhoto()
{
    photoAndIngest();
}

// URLs that are not local files are skipped, then paths without a picture extension. If nothing
// remains, ingest() returns without a message.
void AlbumImagesModel::dropUrls(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    addImages(imagePaths(paths));
}

void AlbumImagesModel::addImages(const QStringList &paths)
{
    ingest(paths);
}

// Reports a failed pick through the page and stops there. An empty selection passes on to
// ingest(), which ends silently.
QCoro::Task<void> AlbumImagesModel::pickAndIngest()
{
    if (!_page.providers())
        co_return;
    QPointer<AlbumImagesModel> self(this);
    std::shared_ptr<CaptureService> capture = _page.providers()->read(captureServiceProvider);
    QStringList paths;
    try {
        auto picking = capture->pickFromLibrary();
        paths = co_await std::move(picking);
    } catch (const std::exception &e) {
        if (self)
            emit _page.message(userTextOf(e), true);
        co_return;
    }
    if (self)
        co_await ingest(paths);
}

QCoro::Task<void> AlbumImagesModel::photoAndIngest()
{
    const EditionDetail *d = _page.detail();
    if (!_page.providers() || !d)
        co_return;
    // Both the section and the detail may be gone when the camera returns: the pointer guards the
    // first, and the media type is copied out before the wait because of the second.
    QPointer<AlbumImagesModel> self(this);
    std::shared_ptr<CaptureService> capture = _page.providers()->read(captureServiceProvider);
    const MediaType media = d->mediaType();
    CoverPhotos photos;
    try {
        auto taking = capture->takeCoverPhotos(media, std::nullopt);
        photos = co_await std::move(taking);
    } catch (const std::exception &e) {
        if (self)
            emit _page.message(userTextOf(e), true);
        co_return;
    }
    if (self && !photos.paths.isEmpty())
        co_await ingest(photos.paths);
}

// Takes the paths by value, since a reference could dangle once the coroutine suspends and the
// caller has returned. Everything needed from the detail is likewise read before the first
// co_await.
QCoro::Task<void> AlbumImagesModel::ingest(QStringList paths)
{
    const EditionDetail *d = _page.detail();
    if (paths.isEmpty() || !_page.providers() || !d)
        co_return;
    QPointer<AlbumImagesModel> self(this);
    // The images as they stand now decide the kinds and where the new ones go.
    const QString editionId = d->edition.id;
    const QList<ImageKind> kinds = kindsForNewImages(d->images, int(paths.size()));
    // New images go after the present ones: with four images, two files get sort orders 4 and 5.
    int sortOrder = int(d->images.size());
    std::shared_ptr<ImageStore> store = _page.providers()->read(imageStoreProvider);
    std::shared_ptr<CollectionRepository> repository = _page.providers()->read(collectionRepositoryProvider);
    try {
        // One file at a time, each stored and then attached before the next begins. A failure ends
        // the loop: files attached earlier stay, later ones are not tried, and the failure message
        // replaces the count. The loop needs just the shared store and repository, so it runs on
        // if the section is destroyed.
        for (qsizetype i = 0; i < paths.size(); ++i) {
            auto ingesting = store->ingestFile(paths.at(i), kinds.at(i), ImageSource::imported);
            const IngestResult stored = co_await std::move(ingesting);
            auto adding = repository->addImage(editionId, stored.image, sortOrder);
            co_await std::move(adding);
            ++sortOrder;
        }
    } catch (const std::exception &e) {
        if (self)
            emit _page.message(currentL10n().albumImageSaveFailed(userTextOf(e)), true);
        co_return;
    }
    if (self)
        emit _page.message(currentL10n().albumImagesAdded(paths.size()), false);
}

void AlbumImagesModel::useAsCover(const QString &imageId)
{
    _page.write([imageId](Providers &p) { return p.read(collectionRepositoryProvider)->makePrimaryImage(imageId); });
}

// A name that matches no kind is ignored without a message.
void AlbumImagesModel::markImage(const QString &imageId, const QString &kind)
{
    const std::optional<ImageKind> chosen = enumByName<ImageKind>(kind);
    if (!chosen)
        return;
    _page.write([imageId, chosen](Providers &p) -> QCoro::Task<void> {
        auto marking = p.read(collectionRepositoryProvider)->setImageKind(imageId, *chosen);
        co_await std::move(marking);
    });
}

void AlbumImagesModel::deleteImage(const QString &imageId)
{
    _page.write([imageId](Providers &p) -> QCoro::Task<void> {
        auto deleting = p.read(collectionRepositoryProvider)->deleteImage(imageId);
        co_await std::move(deleting);
    });
}

} // namespace quorvale
