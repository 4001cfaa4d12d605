#pragma once

#include "data/repositories/previous_location.h"
#include "data/repositories/shelf_stats.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

class ShelfRepository;

// Where the outcome of a move is told: a plain message, one with an Undo that stays for ten
// seconds, or an error.
class MoveMessages {
public:
    virtual ~MoveMessages() = default;
    virtual void show(const QString &text) = 0;
    virtual void showWithUndo(const QString &text, std::function<void()> undo) = 0;
    virtual void showError(const QString &text) = 0;
};

// The copies a drop acts on, in order, and where the dragged one came from.
struct MovedCopies {
    QString mainCopyId;
    QString mainTitle;
    std::optional<QString> source; // none: copies without a location
    QStringList copies;
};

// Moving copies on the shelf screens, with their messages: one copy dropped says where it went,
// several offer Undo (which writes back exactly the recorded locations). Failures are told, never
// thrown.
class CopyMoves {
public:
    using ShelvesNow = std::function<QList<ShelfWithStats>()>;

    CopyMoves(std::shared_ptr<ShelfRepository> repository, ShelvesNow shelves, std::shared_ptr<MoveMessages> messages);

    // A drop on a compartment, in front of the anchor copy or at its end.
    QCoro::Task<void> place(QString compartmentId, MovedCopies moved, std::optional<QString> anchorCopyId);
    // A drop that removes the location: no message, no undo.
    QCoro::Task<void> unassign(QStringList copyIds);
    // Copies without a location sent to a compartment (menu, location editor): behind its last copy.
    QCoro::Task<void> moveTo(QStringList copyIds, QString compartmentId);

private:
    // The coroutines touch no member after their first suspension: the screen that started a move
    // may be gone when it ends, and its message and Undo still count.
    std::function<void()> undoOf(QList<PreviousLocation> previous) const;

    std::shared_ptr<ShelfRepository> _repository;
    ShelvesNow _shelves;
    std::shared_ptr<MoveMessages> _messages;
};

} // namespace quorvale
