/*
 * Backs the page that adds an entry to the collection or corrects a stored one. Setting the
 * edition id, the arguments or the app queues a load, which fills the typed fields, the photo
 * list, the copy draft and the release the form started from. QML then changes those fields
 * through the setters, and a save validates them, merges them with the loaded release and writes
 * the result through the catalogue service or the repository. The lists shown in QML are rebuilt
 * from this state by slots on the change signals, so code that changes the state must emit the
 * matching signal. The asynchronous steps are QCoro tasks whose results the callers drop; each one
 * checks a QPointer after a suspension before it touches the form.
 */
#include "features/album/release_form_model.h"

#include "app/platform/capture_service.h"
#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/settings/app_settings_state.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/shelf_repository.h"
#include "data/repositories/wishlist_repository.h"
#include "domain/enumeration_labels.h"
#include "features/album/copy_fields_model.h"
#include "l10n/formats.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_error_text.h"
#include "services/images/image_store.h"

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace quorvale {
namespace {

// A grade that is absent and one whose stored text cannot be parsed both give the dash, so unknown
// text does not reach the card.
QString gradeCode(const std::optional<QString> &stored)
{
    const std::optional<Condition> condition = stored ? tryParseCondition(*stored) : std::nullopt;
    return condition ? conditionCode(*condition) : QStringLiteral("–");
}

// Builds the card's two texts. The place is the location's name, with the position added when
// there is one: place "Shelf A" and position "3" give "Shelf A · 3".
ReleaseFormCopy copyCard(const CopyWithLocation &entry, const AppLocalizations &l10n)
{
    const CopyRow &copy = entry.copy;
    QString place = l10n.commonNoLocation();
    if (entry.location) {
        place = entry.location->place();
        if (const std::optional<QString> position = entry.location->positionLabel())
            place += QStringLiteral(" · ") + *position;
    }
    // The summary joins up to two parts. The condition part is left out when neither grade is
    // stored; with just one stored, the other shows as a dash.
    QStringList parts;
    if (copy.mediaCondition || copy.sleeveCondition)
        parts << l10n.copyConditionSummary(gradeCode(copy.mediaCondition), gradeCode(copy.sleeveCondition));
    // A creation time of 0 counts as no date and shows a dash instead of being formatted as one.
    parts << l10n.copyAddedOn(copy.createdAt == 0 ? QStringLiteral("–") : formatDate(copy.createdAt, l10n.datePattern()));
    return {copy.id, place, parts.join(QStringLiteral(" · "))};
}

} // namespace

// Wires the signals so that one emission refreshes both the QML properties and the list models
// behind them. `changed` is passed on to `fieldsChanged` and `copiesChanged`, which in turn
// rebuild the format and copy rows.
ReleaseFormModel::ReleaseFormModel(QObject *parent)
    : AppBoundModel(parent), _formatChoices(this), _photos("hash", this), _copies("copyId", this)
{
    connect(this, &ReleaseFormModel::fieldsChanged, this, &ReleaseFormModel::showFormats);
    connect(this, &ReleaseFormModel::imagesChanged, this, &ReleaseFormModel::showPhotos);
    connect(this, &ReleaseFormModel::copiesChanged, this, &ReleaseFormModel::showCopies);
    // Fills the choices for the default medium straight away, since no signal has been emitted
    // yet.
    showFormats();
    connect(this, &AppBoundModel::changed, this, &ReleaseFormModel::fieldsChanged);
    connect(this, &AppBoundModel::changed, this, &ReleaseFormModel::copiesChanged);
}

ReleaseFormModel::~ReleaseFormModel() = default;

void ReleaseFormModel::setEditionId(const QString &id)
{
    // An unchanged id must not bind again, as that would start a load and replace what the user
    // has typed.
    if (id == _editionId)
        return;
    _editionId = id;
    bind();
}

void ReleaseFormModel::setArgs(const QVariant &args)
{
    // A value of another type, such as undefined from QML, gives empty arguments, so the form
    // opens without a prefill.
    _args = args.canConvert<ReleaseFormArgs>() ? args.value<ReleaseFormArgs>() : ReleaseFormArgs{};
    startLoad();
    emit changed();
}

// Drops what was read for the previous app or edition, then subscribes again and queues a load.
// Without providers everything stays empty, and the signals at the end still tell QML so.
void ReleaseFormModel::bind()
{
    _detail.reset();
    _genres.reset();
    _styles.reset();
    if (Providers *p = providers()) {
        if (isEdit()) {
            // Two levels are watched: the provider may hand out a new stream, and a stream may
            // deliver a new value. The callback handles the first by moving the single stored
            // connection to the new stream; without the disconnect, updates of the old stream
            // would still refresh the copies.
            _detail.set(p, editionDetailProvider(_editionId), this, [this] {
                disconnect(_detailConnection);
                if (const auto stream = _detail.value())
                    _detailConnection = connect(stream.get(), &LiveStreamBase::updated, this, &ReleaseFormModel::copiesChanged);
                emit copiesChanged();
            });
            // Connects to the stream that is there right after the watch is set.
            if (const auto stream = _detail.value())
                _detailConnection = connect(stream.get(), &LiveStreamBase::updated, this, &ReleaseFormModel::copiesChanged);
        }
        try {
            _genres = p->read(collectionGenresProvider);
            _styles = p->read(collectionStylesProvider);
            connect(_genres.get(), &AsyncValueBase::settled, this, &ReleaseFormModel::optionsChanged);
            connect(_styles.get(), &AsyncValueBase::settled, this, &ReleaseFormModel::optionsChanged);
        } catch (const std::exception &) {
            _genres.reset(); // no suggestions then
            _styles.reset();
        }
        startLoad();
    }
    emit copiesChanged();
    emit optionsChanged();
    emit changed();
}

// Loading waits for the end of the event that set the properties, so that the edition id and the
// arguments given together start one load.
void ReleaseFormModel::startLoad()
{
    // The flag merges several requests in one event into one load: an id and arguments set
    // together find it already raised the second time. Without providers nothing is queued, and
    // `bind` asks again once they are there.
    if (_loadQueued || !providers())
        return;
    _loadQueued = true;
    QTimer::singleShot(0, this, [this] {
        _loadQueued = false;
        load();
    });
}

// Reads the starting values and replaces the whole form state with them, including anything typed
// meanwhile. Errors end in the "error" state, which keeps saving off.
QCoro::Task<void> ReleaseFormModel::load()
{
    Providers *p = providers();
    if (!p)
        co_return;
    QPointer<ReleaseFormModel> self(this);
    // Numbers this load so that an older one can tell it was overtaken. If load 1 is still waiting
    // when load 2 starts, `_loadRun` is 2, and load 1 returns without touching fields or state,
    // which now belong to load 2.
    const int run = ++_loadRun;
    _loadError.clear();
    setState(true, _saving);

    std::optional<MetadataRelease> prefill = _args.release;
    ReleaseFormFields fields;
    try {
        if (isEdit()) {
            auto reading = p->read(collectionRepositoryProvider)->getEditionDetail(_editionId);
            const std::optional<EditionDetail> stored = co_await std::move(reading);
            if (!self || run != _loadRun)
                co_return;
            // In edit mode the stored entry takes the place of a release given in the arguments.
            if (stored)
                prefill = metadataFromDetail(*stored);
        } else {
            // Medium and format set here reach the form only when there is no prefill; otherwise
            // `formFieldsFrom` supplies the fields below.
            fields.medium = prefill ? prefill->mediaType : parseEnum<MediaType>(p->read(settingsValueProvider)->preferredMedia);
            fields.format = releaseFormatsForMedia(fields.medium).first();
        }
    } catch (const std::exception &e) {
        // A failure of an overtaken load is dropped too, or it would put an error over the newer
        // load's result.
        if (!self || run != _loadRun)
            co_return;
        // Save stays off: an empty form must never be saved over the entry that failed to load.
        _loadError = userTextOf(e);
        setState(false, _saving);
        co_return;
    }
    // The providers are fetched again because the pointer taken before the suspension may no
    // longer be the current one.
    p = providers();
    if (!p)
        co_return;
    // Photos from the arguments belong to a new entry; edit mode starts with none.
    _images = isEdit() ? QList<StoredImage>{} : _args.images;
    // The draft starts from defaults, then takes the default currency and, when one is known, the
    // last used compartment.
    _copy = CopyDraft{};
    _copy.currency = *p->read(defaultCurrencyProvider);
    if (const auto last = p->read(lastCompartmentProvider); last && last->value())
        _copy.compartmentId = *last->value();
    // Kept beside the editable fields because `buildMeta` later takes from it what the form does
    // not show.
    _loaded = prefill;
    _errors = {};
    setFields(prefill ? formFieldsFrom(*prefill) : fields);
    // `_images` was assigned directly, so the photo rows are rebuilt by this signal.
    emit imagesChanged();
    setState(false, _saving);
}

// Both flags change before the one signal, so QML does not see a half-updated `canSave`.
void ReleaseFormModel::setState(bool loading, bool saving)
{
    _loading = loading;
    _saving = saving;
    emit stateChanged();
}

void ReleaseFormModel::setFields(const ReleaseFormFields &fields)
{
    _fields = fields;
    emit fieldsChanged();
}

QString ReleaseFormModel::state() const
{
    // The error is tested first; `load` clears it at its start, so a retry shows "loading" again.
    if (!_loadError.isEmpty())
        return QStringLiteral("error");
    return _loading ? QStringLiteral("loading") : QStringLiteral("ready");
}

void ReleaseFormModel::showFormats()
{
    QList<ChoiceRow> choices;
    for (ReleaseFormat format : releaseFormatsForMedia(_fields.medium))
        choices.append({enumName(format), labelIn(format, currentL10n())});
    _formatChoices.show(choices);
}

int ReleaseFormModel::formatIndex() const
{
    // Gives -1 when the format is not among those of the medium, as `indexOf` does.
    return int(releaseFormatsForMedia(_fields.medium).indexOf(_fields.format));
}

void ReleaseFormModel::showPhotos()
{
    QList<ReleaseFormPhoto> rows;
    for (const StoredImage &image : _images)
        rows.append({image.hash, enumName(image.kind)});
    _photos.setRows(rows);
}

QVariantMap ReleaseFormModel::copyDraft() const
{
    return copyDraftToMap(_copy);
}

// Null while nothing is watched, before the stream has a value, and when that value holds no
// entry. The pointer leads into the stream's current value, so use it at once and do not keep it
// across a `co_await`.
const EditionDetail *ReleaseFormModel::detail() const
{
    const std::shared_ptr<EditionDetailStream> stream = _detail.isSet() ? _detail.value() : nullptr;
    if (!stream || !stream->value() || !stream->value()->has_value())
        return nullptr;
    return &**stream->value();
}

void ReleaseFormModel::showCopies()
{
    QList<ReleaseFormCopy> rows;
    if (const EditionDetail *d = detail()) {
        for (const CopyWithLocation &entry : d->copies)
            rows.append(copyCard(entry, currentL10n()));
    }
    _copies.setRows(rows);
}

// Looks in the live entry, so a copy deleted elsewhere gives null once the stream has updated. The
// pointer is as short-lived as the one from `detail`.
const CopyWithLocation *ReleaseFormModel::copyOf(const QString &copyId) const
{
    const EditionDetail *d = detail();
    if (!d)
        return nullptr;
    const auto it = std::find_if(d->copies.cbegin(), d->copies.cend(),
                                 [&copyId](const CopyWithLocation &entry) { return entry.copy.id == copyId; });
    return it == d->copies.cend() ? nullptr : &*it;
}

QString ReleaseFormModel::copiesHeader() const
{
    const EditionDetail *d = detail();
    return currentL10n().releaseCopiesHeader(d ? d->copies.size() : 0);
}

QStringList ReleaseFormModel::genreOptions() const
{
    // Empty while the suggestions are still loading or could not be read.
    return _genres && _genres->value() ? *_genres->value() : QStringList();
}

QStringList ReleaseFormModel::styleOptions() const
{
    return _styles && _styles->value() ? *_styles->value() : QStringList();
}

void ReleaseFormModel::setField(const QString &key, const QString &text)
{
    for (const ReleaseFormText &field : releaseFormTexts()) {
        // Unchanged text emits nothing, so a QML field that writes back the value it was just
        // given does not set off another round. An unknown key matches no field and is ignored.
        if (key == QLatin1String(field.key) && _fields.*field.field != text) {
            _fields.*field.field = text;
            emit fieldsChanged();
        }
    }
}

void ReleaseFormModel::chooseMedium(const QString &medium)
{
    const std::optional<MediaType> chosen = enumByName<MediaType>(medium);
    // Choosing the current medium again returns here, which keeps the format from falling back to
    // the first one.
    if (!chosen || *chosen == _fields.medium)
        return;
    _fields.medium = *chosen;
    // The old format may not exist for the new medium, so medium and format change together before
    // the signal.
    _fields.format = releaseFormatsForMedia(*chosen).first();
    emit fieldsChanged();
}

void ReleaseFormModel::chooseFormat(const QString &format)
{
    const std::optional<ReleaseFormat> chosen = enumByName<ReleaseFormat>(format);
    if (!chosen)
        return; // a cleared choice keeps the format
    _fields.format = *chosen;
    // Runs even when the same format is chosen again, so a disc count typed by hand is then
    // replaced by the default.
    _fields.discs = QString::number(defaultDiscCount(*chosen));
    emit fieldsChanged();
}

void ReleaseFormModel::setCopy(const QVariantMap &draft)
{
    // Emits nothing: `copyDraft` is notified with `stateChanged`, so QML rereads the draft after a
    // load or a save, not after its own edits.
    _copy = copyDraftFromMap(draft);
}

// --- photos --------------------------------------------------------------------------------------

void ReleaseFormModel::addPhoto()
{
    pickPhotos();
}

QCoro::Task<void> ReleaseFormModel::pickPhotos()
{
    Providers *p = providers();
    if (!p)
        co_return;
    QPointer<ReleaseFormModel> self(this);
    // Held as shared pointers so that both services outlive the suspensions below, even if the
    // form or its providers go away.
    std::shared_ptr<CaptureService> capture = p->read(captureServiceProvider);
    std::shared_ptr<ImageStore> store = p->read(imageStoreProvider);
    // A dialog that cannot be opened is shown as it is; a failure while storing ends the run and is
    // shown as an image that was not saved, and images stored before it stay.
    QStringList paths;
    // Picking has its own try block because its failure gets a different message from a failure to
    // store.
    try {
        auto picking = capture->pickFromLibrary();
        paths = co_await std::move(picking);
    } catch (const std::exception &e) {
        logCaught(lcImages, QStringLiteral("Picking a photo"), e);
        if (self)
            emit self->message(userTextOf(e), true);
        co_return;
    }
    try {
        for (const QString &path : paths) {
            if (!self)
                co_return;
            // The kind follows from how many photos the form holds at that moment. Three files
            // picked into an empty form become front, back and other; with one photo already
            // there, the first picked file becomes the back.
            const ImageKind kind = _images.isEmpty() ? ImageKind::front
                                   : _images.size() == 1 ? ImageKind::back
                                                         : ImageKind::other;
            auto ingesting = store->ingestFile(path, kind, ImageSource::photo);
            const IngestResult stored = co_await std::move(ingesting);
            if (!self)
                co_return;
            // Appended and shown one by one, which also lets the next round count this photo when
            // it chooses the kind.
            _images.append(stored.image);
            emit imagesChanged();
        }
    } catch (const std::exception &e) {
        logCaught(lcImages, QStringLiteral("Storing a picked photo"), e);
        if (self)
            emit self->message(currentL10n().albumImageSaveFailed(userTextOf(e)), true);
    }
}

// Takes the photo off the form's list only; nothing is asked of the image store. An unknown hash
// changes nothing.
void ReleaseFormModel::removePhoto(const QString &hash)
{
    const auto it = std::find_if(_images.cbegin(), _images.cend(),
                                 [&hash](const StoredImage &image) { return image.hash == hash; });
    if (it == _images.cend())
        return;
    _images.erase(it);
    emit imagesChanged();
}

// --- saving --------------------------------------------------------------------------------------

bool ReleaseFormModel::onSaveKey()
{
    // The answer tells the caller whether the key was used. It is true as well when the checks
    // then refuse the save.
    if (!canSave())
        return false;
    save();
    return true;
}

void ReleaseFormModel::save()
{
    if (!canSave())
        return;
    // Errors are replaced on each attempt, so those of an earlier refusal vanish. They share
    // `fieldsChanged` with the texts, hence the emit before the outcome is known.
    _errors = validateReleaseForm(_fields, QDate::currentDate().year());
    emit fieldsChanged();
    if (!_errors.any())
        runSave();
    else
        emit invalid(_errors.firstKey());
}

// Writes the validated form, as a new entry or over the stored one. On failure it reports a
// message and leaves the typed fields in place, so the user can try again.
QCoro::Task<void> ReleaseFormModel::runSave()
{
    Providers *p = providers();
    if (!p)
        co_return;
    QPointer<ReleaseFormModel> self(this);
    // Raised before the first suspension, so `canSave` is false and a second click or key press
    // cannot start another save meanwhile.
    setState(false, true);
    const AppLocalizations &l10n = currentL10n();
    try {
        const MetadataRelease meta = buildMeta(_fields, _loaded);
        if (!isEdit()) {
            std::shared_ptr<CatalogService> catalog = p->read(catalogServiceProvider);
            std::shared_ptr<ShelfRepository> shelves = p->read(shelfRepositoryProvider);
            std::shared_ptr<WishlistRepository> wishes = p->read(wishlistRepositoryProvider);
            // Copy draft and wish id are taken as locals because they are used after a suspension,
            // when the form may be gone and its members with it.
            const CopyDraft copy = _copy;
            const std::optional<QString> wish = _args.wishlistId;
            auto adding = catalog->addToCollection(meta, _images, copy);
            const AddedCopy added = co_await std::move(adding);
            auto remembering = shelves->rememberCompartment(copy.compartmentId);
            co_await std::move(remembering);
            // The wish goes after the add has succeeded; a failed add jumps to the handler and
            // leaves the wish in place.
            if (wish) {
                auto removing = wishes->remove(*wish);
                co_await std::move(removing);
            }
            // The writes above go on without the form; only the signals need it.
            if (self) {
                emit message(l10n.releaseAddedToCollection(meta.title), false);
                emit finished(QStringLiteral("/collection/album/") + added.editionId);
            }
        } else {
            // Updates the edition and its release. Copies are not part of this save, as
            // `updateCopy` and `deleteCopy` write them on their own.
            auto updating = p->read(collectionRepositoryProvider)->updateEditionAndRelease(_editionId, meta);
            co_await std::move(updating);
            if (self) {
                emit message(l10n.releaseSaved(), false);
                emit finished(QString());
            }
        }
    } catch (const std::exception &e) {
        if (self)
            emit message(l10n.releaseSaveFailed(userTextOf(e)), true);
    }
    // Lowers the saving flag on both outcomes, which makes `canSave` true again.
    if (self)
        setState(false, false);
}

// --- copies and the entry ------------------------------------------------------------------------

QVariantMap ReleaseFormModel::copyDraftOf(const QString &copyId) const
{
    const CopyWithLocation *entry = copyOf(copyId);
    // An unknown id gives an empty map rather than a draft with default values.
    return entry ? copyDraftToMap(draftFromRow(entry->copy)) : QVariantMap();
}

// Runs one repository action and turns an exception into an error message. `work` is taken by
// value so that it lives in this coroutine's frame: a lambda that is itself a coroutine reads its
// captures from the closure, which must therefore last until the awaited task ends.
QCoro::Task<void> ReleaseFormModel::write(std::function<QCoro::Task<void>(Providers &)> work)
{
    Providers *p = providers();
    if (!p)
        co_return;
    QPointer<ReleaseFormModel> self(this);
    try {
        auto running = work(*p);
        co_await std::move(running);
    } catch (const std::exception &e) {
        if (self)
            emit message(userTextOf(e), true);
    }
}

void ReleaseFormModel::updateCopy(const QString &copyId, const QVariantMap &draft)
{
    if (!copyOf(copyId))
        return;
    // Converted before the task starts, so the lambda owns a finished draft and does not depend on
    // the caller's map. The shown copies change when the watched stream updates, not here.
    const CopyDraft changed = copyDraftFromMap(draft);
    write([copyId, changed](Providers &p) -> QCoro::Task<void> {
        auto updating = p.read(collectionRepositoryProvider)->updateCopy(copyId, changed);
        co_await std::move(updating);
        auto remembering = p.read(shelfRepositoryProvider)->rememberCompartment(changed.compartmentId);
        co_await std::move(remembering);
    });
}

void ReleaseFormModel::deleteCopy(const QString &copyId)
{
    // With one copy the call does nothing; with two, either can be deleted, and the next call is
    // refused once the stream shows the one left.
    const EditionDetail *d = detail();
    // The last copy stays: the entry is deleted as a whole.
    if (!d || d->copies.size() < 2 || !copyOf(copyId))
        return;
    write([copyId](Providers &p) { return p.read(collectionRepositoryProvider)->deleteCopy(copyId); });
}

void ReleaseFormModel::deleteEntry()
{
    askDelete();
}

// Reads the entry afresh instead of using the watched one, so the question has the stored copy
// count. It deletes nothing; QML answers through `deleteEntryConfirmed`.
QCoro::Task<void> ReleaseFormModel::askDelete()
{
    Providers *p = providers();
    if (!p || !isEdit() || _saving)
        co_return;
    QPointer<ReleaseFormModel> self(this);
    std::optional<EditionDetail> stored;
    try {
        auto reading = p->read(collectionRepositoryProvider)->getEditionDetail(_editionId);
        stored = co_await std::move(reading);
    } catch (const std::exception &e) {
        if (self)
            emit message(userTextOf(e), true);
        co_return;
    }
    if (!self || !stored)
        co_return;
    const AppLocalizations &l10n = currentL10n();
    // The title is the text now in the form, which may differ from the stored one while edits are
    // unsaved.
    emit confirmDelete(l10n.releaseDeleteTitle(), l10n.releaseDeleteMessage(_fields.title, stored->copies.size()));
}

void ReleaseFormModel::deleteEntryConfirmed()
{
    removeEntry();
}

// Deletes the edition and closes the page towards the collection. After a failure it returns
// before `finished`, so the page stays open with the message.
QCoro::Task<void> ReleaseFormModel::removeEntry()
{
    Providers *p = providers();
    if (!p || !isEdit())
        co_return;
    QPointer<ReleaseFormModel> self(this);
    try {
        auto deleting = p->read(collectionRepositoryProvider)->deleteEdition(_editionId);
        co_await std::move(deleting);
    } catch (const std::exception &e) {
        if (self)
            emit message(userTextOf(e), true);
        co_return;
    }
    if (self)
        emit finished(QStringLiteral("/collection"));
}

} // namespace quorvale
