/*
 * Turns the shelves stream into the state of one shelf's screen and sends the screen's changes to
 * the repository. bind() connects the stream to update(), which picks out the shelf, refreshes the
 * compartment list and the location menu, and on the shelf's first appearance expands a lone
 * compartment and follows the deep link. The link and the check for copies without a location each
 * wait on contents streams of their own. Moves and deletes run as coroutines and leave _shelf
 * alone: only update() replaces it.
 */
#include "features/shelves/shelf_detail_model.h"

#include "app/providers/providers.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/shelves/compartment_dialog_model.h"
#include "features/shelves/copy_moves.h"
#include "features/shelves/dragged_copy.h"
#include "features/shelves/shelf_dialog_model.h"
#include "features/shelves/shelf_failures.h"
#include "features/shelves/shelf_values.h"
#include "features/shelves/window_move_messages.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"
#include "l10n/l10n_notifier.h"

namespace quorvale {

namespace {

MovedCopies movedOf(const DraggedCopy &payload)
{
    return {payload.mainCopyId(), payload.mainTitle(), payload.source(), payload.copies()};
}

std::optional<QString> noneIfEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

ShelfDetailModel::ShelfDetailModel(QObject *parent)
    : ShelfScreenBase(parent), _compartments(new CompartmentListModel(this)), _locationMenu(new LocationMenuModel(this))
{
    // summaryLine() and error() build their text at each read, so after a language change the
    // notify signal is enough for QML to fetch them again.
    connect(L10nNotifier::instance(), &L10nNotifier::languageChanged, this, &ShelfDetailModel::shelfChanged);
}

ShelfDetailModel::~ShelfDetailModel() = default;

// Ends the watches on the shelves and the unplaced copies before reading the new container. With a
// null container the repository and the shelves stream are null: loading() is then true, and moves
// and deletes return at once.
void ShelfDetailModel::bind(Providers *providers)
{
    if (_shelves)
        disconnect(_shelves.get(), nullptr, this, nullptr);
    if (_unplaced)
        disconnect(_unplaced.get(), nullptr, this, nullptr);
    disconnect(_expandedConnection);
    _unplaced.reset();
    _expandedContents.reset();
    _hasUnplaced = false;
    _repository = providers ? providers->read(shelfRepositoryProvider) : nullptr;
    _shelves = providers ? providers->read(shelvesProvider) : nullptr;
    // Watched only to keep the cover colours coming while the screen is shown.
    _backfill = providers ? providers->read(coverColorBackfillProvider)->watch() : nullptr;
    if (_shelves)
        connect(_shelves.get(), &LiveStreamBase::updated, this, &ShelfDetailModel::update);
    // A new container counts as a fresh opening. The direct update() below serves a stream that
    // already holds its value.
    _opened = false;
    emit hasUnplacedChanged();
    update();
}

// Entered again from update() and from the expanded compartment's stream until _unplaced is set,
// after which it returns at once. With nothing expanded it goes straight to the unplaced copies.
void ShelfDetailModel::watchUnplaced()
{
    Providers *container = providers();
    if (_unplaced || !container || loading())
        return;
    // The copies without a location can be thousands of rows to a compartment's hundreds, and the
    // database reads one thing at a time: the compartment the screen opens on goes first.
    if (!_expanded.isEmpty() && !_expandedContents) {
        _expandedContents = container->read(compartmentContentsProvider(_expanded))->watch();
        _expandedConnection =
            connect(_expandedContents.get(), &LiveStreamBase::updated, this, &ShelfDetailModel::watchUnplaced);
    }
    if (_expandedContents) {
        // The connection made above calls this method again at the first emission; until then the
        // non-null _expandedContents keeps a second watch from starting.
        if (_expandedContents->emissions() == 0)
            return;
        disconnect(_expandedConnection);
        // Released on the next turn, once the panel that shows the contents holds them too.
        QMetaObject::invokeMethod(this, [held = std::move(_expandedContents)] {}, Qt::QueuedConnection);
    }
    _unplaced = container->read(compartmentContentsProvider(std::nullopt))->watch();
    auto arrived = [this] {
        // An emission without a value counts as no unplaced copies. The signal goes out only when
        // the answer flips: from 0 copies to 3, but not from 3 to 4.
        const bool any = _unplaced->value() && !_unplaced->value()->isEmpty();
        if (any != _hasUnplaced) {
            _hasUnplaced = any;
            emit hasUnplacedChanged();
        }
    };
    connect(_unplaced.get(), &LiveStreamBase::updated, this, arrived);
    // The stream may have emitted before the connection was made, and that emission is not
    // repeated.
    if (_unplaced->emissions() > 0)
        arrived();
}

void ShelfDetailModel::setShelfId(const QString &id)
{
    if (_shelfId == id)
        return;
    _shelfId = id;
    // The other shelf is opened anew: update() collapses the former shelf's compartment, and the
    // link is followed once the shelf is found.
    _opened = false;
    emit shelfIdChanged();
    update();
}

void ShelfDetailModel::setLinkedCompartmentId(const QString &id)
{
    if (_linkedCompartmentId == id)
        return;
    _linkedCompartmentId = id;
    emit linkChanged();
    // Before the opening the id is only stored, and update() follows it later. Afterwards a change
    // of either link id starts the link again, so setting both runs followLink() twice and the
    // second run replaces the first.
    if (_opened)
        followLink();
}

void ShelfDetailModel::setLinkedCopyId(const QString &id)
{
    if (_linkedCopyId == id)
        return;
    _linkedCopyId = id;
    emit linkChanged();
    if (_opened)
        followLink();
}

void ShelfDetailModel::setMessageContext(QQuickItem *item)
{
    if (_messageContext == item)
        return;
    _messageContext = item;
    emit messageContextChanged();
}

void ShelfDetailModel::setMessages(std::shared_ptr<MoveMessages> messages)
{
    _messages = std::move(messages);
}

bool ShelfDetailModel::loading() const
{
    return !_shelves || (!_shelves->value() && !_shelves->error());
}

QString ShelfDetailModel::error() const
{
    return _shelves && _shelves->error() ? failureText(_shelves->error()) : QString();
}

void ShelfDetailModel::update()
{
    std::optional<ShelfWithStats> shelf;
    if (_shelves && _shelves->value()) {
        for (const ShelfWithStats &candidate : *_shelves->value()) {
            if (candidate.shelf.id == _shelfId)
                shelf = candidate;
        }
    }
    _shelf = shelf;
    _compartments->setCompartments(shelf ? shelf->compartments : QList<CompartmentStats>());
    // A compartment that was deleted or belongs to the former shelf is collapsed before
    // shelfChanged goes out, so its listeners don't find an expanded id that the shelf lacks.
    if (!_expanded.isEmpty() && !hasCompartment(_expanded))
        setExpanded({});
    refreshLocationMenu();
    emit shelfChanged();
    // Runs once per opening, when the shelf is first found; otherwise each emission would expand
    // again what the user has collapsed.
    if (_shelf && !_opened) {
        _opened = true;
        if (_shelf->compartments.size() == 1)
            setExpanded(_shelf->compartments.first().compartment.id);
        followLink();
    }
    // Comes last because it reads _expanded to decide which contents are loaded first, and the
    // opening above may just have set it.
    watchUnplaced();
}

bool ShelfDetailModel::hasCompartment(const QString &id) const
{
    return compartment(id) != nullptr;
}

// The pointer leads into _shelf and is void after the next update(), so it must not be kept across
// a suspension.
const CompartmentStats *ShelfDetailModel::compartment(const QString &id) const
{
    if (!_shelf || id.isEmpty())
        return nullptr;
    for (const CompartmentStats &stats : _shelf->compartments) {
        if (stats.compartment.id == id)
            return &stats;
    }
    return nullptr;
}

QString ShelfDetailModel::name() const
{
    return _shelf ? _shelf->shelf.name : QString();
}

QColor ShelfDetailModel::color() const
{
    // The stored colour is cut to its low 32 bits and read as ARGB; fromRgba keeps the alpha,
    // which the QColor(QRgb) constructor ignores.
    return _shelf ? QColor::fromRgba(QRgb(quint32(_shelf->shelf.color))) : QColor();
}

QString ShelfDetailModel::infoLine() const
{
    if (!_shelf)
        return {};
    QStringList parts;
    // A blank part is left out together with its separator: room "Hall" with a description of
    // spaces gives just "Hall". A part that is kept is not trimmed.
    for (const std::optional<QString> &part : {_shelf->shelf.room, _shelf->shelf.description}) {
        if (part && !part->trimmed().isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString ShelfDetailModel::summaryLine() const
{
    if (!_shelf)
        return {};
    const AppLocalizations &l10n = currentL10n();
    QString line = l10n.shelfRecordCount(_shelf->vinyl()) + QStringLiteral(" · ") + l10n.shelfCdCount(_shelf->cd());
    // A capacity of 60 with 45 used passes 15 and 60 to the text; without a capacity this part is
    // left out.
    if (const std::optional<int> capacity = _shelf->capacity())
        line += QStringLiteral(" · ") + l10n.shelfFreeOfCapacity(*capacity - _shelf->used(), *capacity);
    return line;
}

ShelfValue ShelfDetailModel::shelf() const
{
    return _shelf ? ShelfValue{*_shelf} : ShelfValue{};
}

bool ShelfDetailModel::anyCompartments() const
{
    return _locationMenu->count() > 0;
}

// The only writer of _expanded. A single id holds the state, so expanding one compartment
// collapses the former one, and an empty id means that none is open.
void ShelfDetailModel::setExpanded(const QString &id)
{
    if (_expanded == id)
        return;
    _expanded = id;
    emit expandedChanged();
}

void ShelfDetailModel::toggle(const QString &compartmentId)
{
    setExpanded(_expanded == compartmentId ? QString() : compartmentId);
}

void ShelfDetailModel::open(const QString &compartmentId)
{
    if (!hasCompartment(compartmentId))
        return;
    setExpanded(compartmentId);
    emit scrollRequested(compartmentId, false);
}

void ShelfDetailModel::setLinkScrollPending(bool pending)
{
    if (_linkScrollPending == pending)
        return;
    _linkScrollPending = pending;
    emit linkScrollPendingChanged();
}

void ShelfDetailModel::followLink()
{
    // The former link is ended first, so contents still awaited for it cannot set off a scroll.
    disconnect(_linkedConnection);
    _linkedContents.reset();
    setLinkScrollPending(false);
    // A copy linked without a compartment, or a compartment of another shelf, leads nowhere.
    if (!hasCompartment(_linkedCompartmentId))
        return;
    setExpanded(_linkedCompartmentId);
    setLinkScrollPending(true);
    watchLinkedContents();
}

// Both the stream and the queued call can run the handler. Whichever finds the value first clears
// the pending flag, and the other stops at the guard, so one link asks for one scroll.
void ShelfDetailModel::watchLinkedContents()
{
    Providers *container = providers();
    if (!container)
        return;
    _linkedContents = container->read(compartmentContentsProvider(_linkedCompartmentId))->watch();
    auto arrived = [this] {
        if (!_linkScrollPending || !_linkedContents || !_linkedContents->value())
            return;
        setLinkScrollPending(false);
        disconnect(_linkedConnection);
        _linkedContents.reset();
        // Without a copy there is no cover to wait for: the panel's place is known now.
        emit scrollRequested(_linkedCompartmentId, !_linkedCopyId.isEmpty());
    };
    // The same stream may be watched for the copies without a location to follow: only this
    // connection is ended with the link.
    _linkedConnection = connect(_linkedContents.get(), &LiveStreamBase::updated, this, arrived);
    // Contents already loaded for a panel arrive with the next turn, after the panels exist.
    QMetaObject::invokeMethod(this, arrived, Qt::QueuedConnection);
}

QList<ShelfWithStats> ShelfDetailModel::currentShelves() const
{
    return _shelves && _shelves->value() ? *_shelves->value() : QList<ShelfWithStats>();
}

CopyMoves ShelfDetailModel::moves() const
{
    std::shared_ptr<MoveMessages> messages = _messages;
    if (!messages)
        messages = std::make_shared<WindowMoveMessages>(_messageContext);
    // The function holds the stream, not a list and not this model: it gives the shelves as they
    // are when it is called, even if the model is gone by then.
    std::shared_ptr<ShelvesStream> shelves = _shelves;
    return CopyMoves(_repository, [shelves] {
        return shelves && shelves->value() ? *shelves->value() : QList<ShelfWithStats>();
    }, messages);
}

void ShelfDetailModel::report(const QString &text) const
{
    std::shared_ptr<MoveMessages> messages = _messages;
    if (!messages)
        messages = std::make_shared<WindowMoveMessages>(_messageContext);
    messages->showError(text);
}

// The ids are taken by value because the coroutine can outlive the caller's strings. The payload
// is read before the first suspension, and copyMoves stays in the coroutine frame until the move
// is done.
QCoro::Task<void> ShelfDetailModel::placeNow(QString compartmentId, DraggedCopy *payload, QString anchorCopyId)
{
    if (!_repository || !payload)
        co_return;
    CopyMoves copyMoves = moves();
    auto task = copyMoves.place(compartmentId, movedOf(*payload), noneIfEmpty(anchorCopyId));
    co_await std::move(task);
}

void ShelfDetailModel::place(const QString &compartmentId, DraggedCopy *payload, const QString &anchorCopyId)
{
    // Dropping the returned task does not stop it: a QCoro task starts at once and runs on to its
    // end.
    placeNow(compartmentId, payload, anchorCopyId);
}

void ShelfDetailModel::unassign(DraggedCopy *payload)
{
    if (!_repository || !payload)
        return;
    moves().unassign(payload->copies());
}

void ShelfDetailModel::moveTo(const QStringList &copyIds, const QString &compartmentId)
{
    if (!_repository || copyIds.isEmpty() || compartmentId.isEmpty())
        return;
    moves().moveTo(copyIds, compartmentId);
}

void ShelfDetailModel::refreshLocationMenu()
{
    const bool before = _locationMenu->count() > 0;
    _locationMenu->setEntries(locationMenuItems(currentShelves(), std::nullopt, noneIfEmpty(_shelfId)));
    // The signal only serves anyCompartments, so it goes out when the menu becomes empty or stops
    // being empty, not when its entries change.
    if (before != (_locationMenu->count() > 0))
        emit locationMenuChanged();
}

void ShelfDetailModel::deleteShelf()
{
    if (!_repository || !_shelf)
        return;
    QPointer<ShelfDetailModel> self(this);
    // The deletion starts here, and a failure stays in the task until it is awaited below.
    // Repository and id are parameters, not captures, so they live in the coroutine frame after
    // the lambda is gone.
    auto task = [](std::shared_ptr<ShelfRepository> repository, QString id) -> QCoro::Task<void> {
        auto removal = repository->deleteShelf(id);
        co_await std::move(removal);
    }(_repository, _shelf->shelf.id);
    std::shared_ptr<MoveMessages> messages = _messages ? _messages : std::make_shared<WindowMoveMessages>(_messageContext);
    // The model may be gone when the deletion ends, hence the QPointer. The sink is held
    // separately, so a failure is shown even then; shelfDeleted follows success only.
    [](QPointer<ShelfDetailModel> model, QCoro::Task<void> removal, std::shared_ptr<MoveMessages> sink)
        -> QCoro::Task<void> {
        try {
            co_await std::move(removal);
        } catch (...) {
            sink->showError(failureText(std::current_exception()));
            co_return;
        }
        if (model)
            emit model->shelfDeleted();
    }(self, std::move(task), messages);
}

void ShelfDetailModel::deleteCompartment(const QString &compartmentId)
{
    if (!_repository || !hasCompartment(compartmentId))
        return;
    std::shared_ptr<MoveMessages> messages = _messages ? _messages : std::make_shared<WindowMoveMessages>(_messageContext);
    // Success sends no signal here: the compartment leaves the screen when the shelves stream
    // brings the shelf without it.
    [](std::shared_ptr<ShelfRepository> repository, QString id, std::shared_ptr<MoveMessages> sink)
        -> QCoro::Task<void> {
        try {
            auto removal = repository->deleteCompartment(id);
            co_await std::move(removal);
        } catch (...) {
            sink->showError(failureText(std::current_exception()));
        }
    }(_repository, compartmentId, messages);
}

QString ShelfDetailModel::compartmentDeleteTitle(const QString &compartmentId) const
{
    const CompartmentStats *stats = compartment(compartmentId);
    return stats ? currentL10n().compartmentDeleteTitle(compartmentDisplayName(stats->compartment.name)) : QString();
}

QString ShelfDetailModel::compartmentDeleteMessage(const QString &compartmentId) const
{
    const CompartmentStats *stats = compartment(compartmentId);
    // 12 records and 5 CDs are passed as 17; an unknown id gives an empty text.
    return stats ? currentL10n().compartmentDeleteMessage(stats->vinyl + stats->cd) : QString();
}

void ShelfDetailModel::prepareShelfDialog(ShelfDialogModel *dialog) const
{
    if (!dialog || !_shelf)
        return;
    dialog->setRepository(_repository);
    dialog->startEdit(*_shelf);
}

void ShelfDetailModel::prepareCompartmentDialog(CompartmentDialogModel *dialog, const QString &compartmentId) const
{
    if (!dialog || !_shelf)
        return;
    dialog->setRepository(_repository);
    if (const CompartmentStats *stats = compartment(compartmentId)) {
        dialog->start({_shelf->shelf.id, stats->compartment, std::nullopt, stats->suggestedMedia(), {}});
        return;
    }
    // Reached for an empty id and for one the shelf does not have. The count is the zero-based
    // position of the new compartment: with three present, at 0 to 2, the name is made for 3.
    const qsizetype count = _shelf->compartments.size();
    const std::optional<CompartmentRow> last =
        count > 0 ? std::optional(_shelf->compartments.last().compartment) : std::nullopt;
    dialog->start({_shelf->shelf.id, std::nullopt, last, std::nullopt,
                   currentL10n().appDefaultCompartmentName(ShelfRepository::compartmentName(int(count)))});
}

} // namespace quorvale
