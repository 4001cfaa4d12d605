/*
 * Turns table notices into recomputations. A notice calls refresh(), which runs compute() and then
 * signals the outcome, or, if a run is under way, only marks that one more round is due.
 */
#include "data/repositories/live_query.h"

#include "data/db/app_database.h"

#include <QMetaObject>

#include <exception>

namespace quorvale {

LiveQueryBase::LiveQueryBase(AppDatabase &db, const QSet<QString> &tables, QObject *parent) : QObject(parent)
{
    db.watch(tables, this, [this] { refresh(); });
    // Queued: the derived object must be complete before its first computation.
    QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
}

LiveQueryBase::~LiveQueryBase() = default;

QCoro::Task<void> LiveQueryBase::refresh()
{
    if (_running) {
        _again = true;
        co_return;
    }
    _running = true;
    // A listener may delete the object from its slot, and compute() may outlast it, so members are
    // touched only after this is checked.
    const QPointer<LiveQueryBase> alive(this);
    do {
        // Cleared before computing, so that a change during the wait is kept.
        _again = false;
        std::optional<QString> error;
        try {
            co_await compute(alive);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        if (!alive)
            co_return;
        ++_computations;
        if (error)
            emit failed(*error);
        else
            emit changed();
    } while (alive && _again);
    if (alive)
        _running = false;
}

} // namespace quorvale
