/*
 * Runs each move as a coroutine: it writes through the repository, awaits the result, then reports
 * to MoveMessages. Moves that offer Undo record the earlier locations and pass a closure from
 * undoOf(), which later starts restore(). The member coroutines copy what they need out of the
 * object before their first co_await, because the CopyMoves may be destroyed while the repository
 * works. Exceptions caught along the way end in failed(), which logs them and shows their text.
 */
#include "features/shelves/copy_moves.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "data/repositories/shelf_repository.h"
#include "domain/compartment_names.h"
#include "features/shelves/shelf_failures.h"
#include "features/shelves/shelved_copy_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_lookup.h"

#include <QtDebug>

namespace quorvale {

namespace {

// Takes the first compartment with this id in list order. An id the list does not hold gives the
// localized fallback, so the message still has a name to show.
QString compartmentNameIn(const QList<ShelfWithStats> &shelves, const QString &compartmentId)
{
    for (const ShelfWithStats &shelf : shelves) {
        for (const CompartmentStats &stats : shelf.compartments) {
            if (stats.compartment.id == compartmentId)
                return compartmentDisplayName(stats.compartment.name);
        }
    }
    return currentL10n().compartmentFallbackName();
}

void failed(MoveMessages &messages, const std::exception_ptr &error)
{
    const QString text = failureText(error);
    logCaught(lcDatabase, QStringLiteral("Moving copies"), error);
    messages.showError(text);
}

// Parameters are taken by value because they then live in the coroutine frame: the repository and
// messages stay alive until the write ends, even if the closure that started it is gone.
QCoro::Task<void> restore(std::shared_ptr<ShelfRepository> repository, std::shared_ptr<MoveMessages> messages,
                          QList<PreviousLocation> previous)
{
    try {
        auto task = repository->restoreLocations(std::move(previous));
        co_await std::move(task);
    } catch (...) {
        failed(*messages, std::current_exception());
    }
}

} // namespace

CopyMoves::CopyMoves(std::shared_ptr<ShelfRepository> repository, ShelvesNow shelves,
                     std::shared_ptr<MoveMessages> messages)
    : _repository(std::move(repository)), _shelves(std::move(shelves)), _messages(std::move(messages))
{
}

std::function<void()> CopyMoves::undoOf(QList<PreviousLocation> previous) const
{
    // Captures the shared pointers and not `this`, so Undo still works after the object is gone.
    // The task from restore() can be dropped: the coroutine runs from the call on and reports its
    // own failure.
    return [repository = _repository, messages = _messages, previous] {
        restore(repository, messages, previous);
    };
}

QCoro::Task<void> CopyMoves::place(QString compartmentId, MovedCopies moved, std::optional<QString> anchorCopyId)
{
    auto repository = _repository;
    auto messages = _messages;
    // Read before the first suspension, so the message names the compartment as it was at the
    // drop.
    const QList<ShelfWithStats> shelves = _shelves();
    // A copy of the object, kept in the frame so that undoOf() can be called after the awaits
    // without touching `this`.
    const CopyMoves self = *this;
    try {
        if (moved.copies.size() == 1) {
            const QString name = compartmentNameIn(shelves, compartmentId);
            auto task = repository->placeCopy(moved.copies.first(), compartmentId, anchorCopyId);
            co_await std::move(task);
            // A drop back into the same compartment just reorders it: nothing to remember and
            // nothing to tell.
            if (moved.source == compartmentId)
                co_return;
            auto remember = repository->rememberCompartment(compartmentId);
            co_await std::move(remember);
            messages->show(currentL10n().compartmentMovedTo(moved.mainTitle, name));
            co_return;
        }
        const std::optional<QString> location = compartmentLocationName(shelves, compartmentId);
        auto task = repository->placeCopies(moved.copies, compartmentId, anchorCopyId);
        // The repository returns where the copies were before the write; this list is what Undo
        // writes back.
        QList<PreviousLocation> previous = co_await std::move(task);
        auto remember = repository->rememberCompartment(compartmentId);
        co_await std::move(remember);
        messages->showWithUndo(copiesMovedText(int(moved.copies.size()), location), self.undoOf(previous));
    } catch (...) {
        failed(*messages, std::current_exception());
    }
}

QCoro::Task<void> CopyMoves::unassign(QStringList copyIds)
{
    auto repository = _repository;
    auto messages = _messages;
    try {
        auto task = repository->moveCopies(copyIds, std::nullopt);
        co_await std::move(task);
    } catch (...) {
        failed(*messages, std::current_exception());
    }
}

QCoro::Task<void> CopyMoves::moveTo(QStringList copyIds, QString compartmentId)
{
    auto repository = _repository;
    auto messages = _messages;
    const CopyMoves self = *this;
    try {
        const std::optional<QString> location = compartmentLocationName(_shelves(), compartmentId);
        // Copies without a location have none to go back to; their positions are kept as they were.
        auto contents = repository->compartmentContents(std::nullopt);
        // Must be read before moveCopies(): once moved, the copies are no longer among those
        // without a location and their old positions could not be found.
        const QList<ShelvedCopy> unplaced = co_await std::move(contents);
        QList<PreviousLocation> previous;
        for (const QString &id : std::as_const(copyIds)) {
            std::optional<int> position;
            for (const ShelvedCopy &copy : unplaced) {
                if (copy.copyId == id)
                    position = copy.position;
            }
            // With ids a and b, and a unplaced at position 3, this records {a, none, 3} and, if b
            // is not listed, {b, none, none}.
            previous.append({id, std::nullopt, position});
        }
        auto task = repository->moveCopies(copyIds, compartmentId, true);
        co_await std::move(task);
        auto remember = repository->rememberCompartment(compartmentId);
        co_await std::move(remember);
        messages->showWithUndo(copiesMovedText(int(copyIds.size()), location), self.undoOf(previous));
    } catch (...) {
        failed(*messages, std::current_exception());
    }
}

} // namespace quorvale
