/*
 * Feeds the album page's cards of owned copies and its list of other pressings, and passes the
 * user's changes on to the repositories. Both lists are rebuilt whole from the page's detail when
 * it changes. The writing methods leave the rows alone: each checks that its edition or copy is in
 * the current detail, then gives the page a coroutine to run. Shelves and the last compartment
 * come from streams held by the page, which may be unset or still without a value.
 */
#include "features/album/album_copies_model.h"

#include "app/providers/app_providers.h"
#include "data/repositories/collection_repository.h"
#include "data/repositories/shelf_repository.h"
#include "features/album/album_detail_model.h"
#include "features/album/copy_fields_model.h"

namespace quorvale {

// The page is kept by reference and must outlive this model. Nothing is loaded here; the rows wait
// for the next detailChanged.
AlbumCopiesModel::AlbumCopiesModel(AlbumDetailModel &page)
    : GadgetListModel(AlbumCopyCard::staticMetaObject, "copyId", &page), _page(page),
      _otherPressings(AlbumPressing::staticMetaObject, "editionId", this)
{
    connect(&page, &AlbumDetailModel::detailChanged, this, &AlbumCopiesModel::update);
    connect(&page, &AlbumDetailModel::shelvesChanged, this, &AlbumCopiesModel::shelvesChanged);
}

// Without a detail both lists are emptied, so no cards of an earlier edition stay behind.
void AlbumCopiesModel::update()
{
    const EditionDetail *d = _page.detail();
    setRows(d ? albumCopyCards(*d) : QList<AlbumCopyCard>());
    _otherPressings.setRows(d ? albumPressings(*d) : QList<AlbumPressing>());
}

bool AlbumCopiesModel::shelvesHaveCompartments() const
{
    // The local shared pointer keeps the stream alive while its shelves are read. An unset stream
    // and one without a value both answer false, just like shelves without compartments.
    const std::shared_ptr<ShelvesStream> stream = _page._shelves.isSet() ? _page._shelves.value() : nullptr;
    if (!stream || !stream->value())
        return false;
    return std::any_of(stream->value()->cbegin(), stream->value()->cend(),
                       [](const ShelfWithStats &shelf) { return !shelf.compartments.isEmpty(); });
}

// The pointer leads into the page's detail and may dangle once that is replaced, so use it at once
// and never carry it into a coroutine.
const CopyWithLocation *AlbumCopiesModel::copyOf(const QString &copyId) const
{
    const EditionDetail *d = _page.detail();
    if (!d)
        return nullptr;
    const auto it = std::find_if(d->copies.cbegin(), d->copies.cend(),
                                 [&copyId](const CopyWithLocation &entry) { return entry.copy.id == copyId; });
    return it == d->copies.cend() ? nullptr : &*it;
}

QVariantMap AlbumCopiesModel::newCopyDraft() const
{
    CopyDraft draft;
    draft.currency = QStringLiteral("EUR");
    const std::shared_ptr<LastCompartmentStream> last =
            _page._lastCompartment.isSet() ? _page._lastCompartment.value() : nullptr;
    // Until the stream has a value, the draft simply starts without a compartment.
    if (last && last->value())
        draft.compartmentId = *last->value();
    return copyDraftToMap(draft);
}

void AlbumCopiesModel::addCopy(const QVariantMap &map)
{
    const EditionDetail *d = _page.detail();
    if (!d)
        return;
    // Copied out so that the coroutine does not depend on the detail, which may change while it
    // waits.
    const QString editionId = d->edition.id;
    const CopyDraft draft = copyDraftFromMap(map);
    // A coroutine lambda reads its captures from the closure object, so the closure has to live
    // until the task ends.
    _page.write([editionId, draft](Providers &p) -> QCoro::Task<void> {
        std::shared_ptr<CollectionRepository> collection = p.read(collectionRepositoryProvider);
        std::shared_ptr<ShelfRepository> shelves = p.read(shelfRepositoryProvider);
        auto adding = collection->addCopy(editionId, draft);
        co_await std::move(adding);
        // Runs after the add has finished, so an add that throws leaves the remembered compartment
        // as it was.
        if (draft.compartmentId) {
            auto remembering = shelves->rememberCompartment(draft.compartmentId);
            co_await std::move(remembering);
        }
    });
}

void AlbumCopiesModel::prepareLocationMenu(const QString &copyId)
{
    const CopyWithLocation *entry = copyOf(copyId);
    const std::shared_ptr<ShelvesStream> stream = _page._shelves.isSet() ? _page._shelves.value() : nullptr;
    // Leaving early keeps whatever entries the menu had before.
    if (!entry || !stream || !stream->value())
        return;
    _locationMenu.setEntries(locationMenuItems(*stream->value(), entry->copy.compartmentId));
}

void AlbumCopiesModel::sendCopyTo(const QString &copyId, const QString &compartmentId)
{
    // An empty id is ignored rather than read as "no place"; clearCopyLocation() does that job.
    if (!copyOf(copyId) || compartmentId.isEmpty())
        return;
    _page.write([copyId, compartmentId](Providers &p) -> QCoro::Task<void> {
        std::shared_ptr<ShelfRepository> shelves = p.read(shelfRepositoryProvider);
        auto moving = shelves->moveCopies({copyId}, compartmentId, true);
        co_await std::move(moving);
        auto remembering = shelves->rememberCompartment(compartmentId);
        co_await std::move(remembering);
    });
}

void AlbumCopiesModel::clearCopyLocation(const QString &copyId)
{
    if (!copyOf(copyId))
        return;
    _page.write([copyId](Providers &p) -> QCoro::Task<void> {
        // Passes neither compartment nor position, and unlike placeCopy() leaves the remembered
        // compartment alone.
        auto moving = p.read(collectionRepositoryProvider)->moveCopy(copyId, std::nullopt, std::nullopt);
        co_await std::move(moving);
    });
}

void AlbumCopiesModel::placeCopy(const QString &copyId, const QVariant &compartmentId, const QVariant &position)
{
    if (!copyOf(copyId))
        return;
    // An invalid, a null and an empty value all mean no compartment.
    const std::optional<QString> compartment = compartmentId.isValid() && !compartmentId.isNull()
                                                       && !compartmentId.toString().isEmpty()
                                                   ? std::optional<QString>(compartmentId.toString())
                                                   : std::nullopt;
    bool ok = false;
    const int number = position.toInt(&ok);
    // The ok flag tells a real 0 from a failed conversion: "7" gives 7, while "abc" gives no
    // position.
    const std::optional<int> place = position.isValid() && !position.isNull() && ok ? std::optional<int>(number)
                                                                                   : std::nullopt;
    _page.write([copyId, compartment, place](Providers &p) -> QCoro::Task<void> {
        auto moving = p.read(collectionRepositoryProvider)->moveCopy(copyId, compartment, place);
        co_await std::move(moving);
        // Called even without a compartment, whereas addCopy() calls it only with one.
        auto remembering = p.read(shelfRepositoryProvider)->rememberCompartment(compartment);
        co_await std::move(remembering);
    });
}

} // namespace quorvale
