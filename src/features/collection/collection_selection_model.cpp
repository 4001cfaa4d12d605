/*
 * Answers the view's questions about the selection kept in the screen's state, passes changes on
 * to it, and moves the selected editions to another compartment. No copy of the selection is held
 * here: each answer is worked out from the state and, where needed, the current result. A change
 * goes to the state first and then through `touched`, so that bindings read again. A move runs as
 * a coroutine that ends the selection and emits `located`, with an undo object if copies moved.
 */
#include "features/collection/collection_selection_model.h"

#include "app/providers/app_providers.h"
#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/collection/collection_screen_model.h"
#include "l10n/l10n_lookup.h"

#include <QCoroSignal>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorvale {

LocationUndo::LocationUndo(std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous)
    : _shelves(std::move(shelves)), _previous(std::move(previous))
{
}

void LocationUndo::run()
{
    // The lambda captures nothing and takes its data as parameters, which live in the coroutine's
    // frame, so the restore can finish after this object is gone. Nobody awaits the task, so an
    // exception is logged here.
    [](std::shared_ptr<ShelfRepository> shelves, QList<PreviousLocation> previous) -> QCoro::Task<void> {
        try {
            co_await shelves->restoreLocations(std::move(previous));
        } catch (const std::exception &e) {
            logCaught(lcDatabase, QStringLiteral("Putting the copies back"), e);
        }
    }(_shelves, _previous);
}

CollectionSelectionModel::CollectionSelectionModel(CollectionScreenModel &screen) : QObject(&screen), _screen(screen) {}

bool CollectionSelectionModel::selecting() const
{
    return _screen._state.selecting();
}

int CollectionSelectionModel::count() const
{
    return int(_screen._state.selected.size());
}

QString CollectionSelectionModel::button() const
{
    const CollectionScreenState &state = _screen._state;
    // Outside selection mode the result is not looked at.
    switch (state.selecting() ? state.selectButton(_screen.resultIds()) : CollectionScreenState::SelectButton::Select) {
    case CollectionScreenState::SelectButton::Select:
        return QStringLiteral("select");
    case CollectionScreenState::SelectButton::SelectAll:
        return QStringLiteral("all");
    case CollectionScreenState::SelectButton::DeselectAll:
        return QStringLiteral("none");
    }
    return {};
}

QString CollectionSelectionModel::locateTitle() const
{
    const qsizetype selected = _screen._state.selected.size();
    return selected == 1 ? currentL10n().collectionAssignLocation() : currentL10n().collectionLocationForPressings(selected);
}

bool CollectionSelectionModel::canSelectShown() const
{
    const CollectionScreenState &state = _screen._state;
    // The artists overview shows no tiles, so there the whole result decides. Elsewhere tiles must
    // be shown, and the answer stays false while the screen's `_partial` flag is set.
    return state.artistsOverview() ? !_screen.resultEmpty() : !_screen._partial && !state.shown.isEmpty();
}

int CollectionSelectionModel::mark(const QString &editionId) const
{
    const CollectionScreenState &state = _screen._state;
    return state.selecting() ? int(state.selected.contains(editionId)) : -1;
}

void CollectionSelectionModel::longPress(const QString &editionId)
{
    _screen._state.longPress(editionId);
    touched();
}

void CollectionSelectionModel::pressButton()
{
    _screen._state.pressSelectButton(_screen.resultIds());
    touched();
}

bool CollectionSelectionModel::selectShown()
{
    // An unhandled key changes nothing, so bindings are not woken and the caller gets false.
    if (!_screen._state.selectAllKey(_screen.resultIds()))
        return false;
    touched();
    return true;
}

void CollectionSelectionModel::end()
{
    _screen._state.endSelection();
    touched();
}

QStringList CollectionSelectionModel::saleIds() const
{
    return _screen._state.saleIds(_screen.resultIds());
}

void CollectionSelectionModel::locate(const QVariant &compartmentId)
{
    // A null and an undefined value from QML both become no compartment. The task is not awaited:
    // the move carries on by itself and reports through `located`.
    moveSelection(compartmentId.isNull() || !compartmentId.isValid() ? std::nullopt
                                                                     : std::optional<QString>(compartmentId.toString()));
}

void CollectionSelectionModel::touched()
{
    // Raised before the signal, so that a binding run by it already reads the new number and asks
    // `mark` again.
    ++_revision;
    emit changed();
}

QCoro::Task<void> CollectionSelectionModel::moveSelection(std::optional<QString> compartmentId)
{
    Providers *const container = _screen.providers();
    if (!container || _screen._state.selected.isEmpty())
        co_return;
    // The model is a child of the screen's model and can be destroyed during an await. Until the
    // check below, the steps after the first await use only locals and the parameter, which the
    // coroutine's frame keeps alive.
    QPointer<CollectionSelectionModel> self(this);
    std::shared_ptr<ShelfRepository> shelves = container->read(shelfRepositoryProvider);
    // The shelves are watched from now on, so their names are known when the move ends.
    const std::shared_ptr<ShelvesStream> shelfList = container->read(shelvesProvider);
    QList<PreviousLocation> previous = co_await shelves->moveEditions(_screen._state.selected.ids(), compartmentId);
    if (compartmentId)
        co_await shelves->rememberCompartment(compartmentId);
    // With no emission yet there are no shelf names for the message, so the first update is
    // awaited; waiting after an emission could hang until the next change.
    if (shelfList->emissions() == 0)
        co_await qCoro(shelfList.get(), &LiveStreamBase::updated);
    if (!self)
        co_return;
    // Copies that already stood in the target are not counted: of three copies with one already
    // there, two moved. With no compartment given, copies that had none before are left out in the
    // same way.
    const qsizetype moved = std::count_if(previous.cbegin(), previous.cend(), [&](const PreviousLocation &p) {
        return p.compartmentId != compartmentId;
    });
    const QString message = currentL10n().collectionMovedCopies(moved, destinationOf(compartmentId));
    _screen._state.endSelection();
    touched();
    // The undo gets the whole list, including copies that stayed put. It is built after the count,
    // because the list is moved into it.
    LocationUndo *undo = moved > 0 ? new LocationUndo(shelves, std::move(previous)) : nullptr;
    emit located(message, undo);
}

QString CollectionSelectionModel::destinationOf(const std::optional<QString> &compartmentId) const
{
    if (!compartmentId)
        return currentL10n().collectionMovedNoLocation();
    Providers *const container = _screen.providers();
    const std::shared_ptr<ShelvesStream> stream = container ? container->read(shelvesProvider) : nullptr;
    if (stream && stream->value()) {
        for (const ShelfWithStats &shelf : *stream->value()) {
            for (const CompartmentStats &compartment : shelf.compartments) {
                // The first match gives the shelf and compartment names. Without a loaded list or
                // a match, the general wording after the loops is used.
                if (compartment.compartment.id == *compartmentId)
                    return shelf.shelf.name + QStringLiteral(" · ") + compartmentDisplayName(compartment.compartment.name);
            }
        }
    }
    return currentL10n().collectionMovedCompartment();
}

} // namespace quorvale
