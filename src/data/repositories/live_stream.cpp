/*
 * Gathers table notices and turns them into loads. invalidate() schedules pump() when idle or
 * marks the running one stale, and pump() repeats loadOnce() until no notice came in during the
 * last load.
 */
#include "data/repositories/live_stream.h"

#include "data/db/app_database.h"

#include <QTimer>

#include <utility>

namespace quorvale {

LiveStreamBase::LiveStreamBase(AppDatabase &db, const QSet<QString> &tables)
{
    db.watchChanges(tables, this, [this](const QSet<QString> &changed, const ChangedKeys &keys) {
        _changes.tables.unite(changed);
        _changes.keys.merge(keys);
        invalidate();
    });
}

LiveStreamBase::~LiveStreamBase() = default;

void LiveStreamBase::start()
{
    invalidate();
}

void LiveStreamBase::invalidate()
{
    if (_running) {
        _stale = true;
        return;
    }
    if (_scheduled)
        return;
    // Later in this turn of the event loop, so that notices arriving together cause one load.
    _scheduled = true;
    // Bound to this object, so it does not fire once the stream is gone.
    QTimer::singleShot(0, this, [this] {
        _scheduled = false;
        pump();
    });
}

QCoro::Task<void> LiveStreamBase::pump()
{
    QPointer<LiveStreamBase> self(this);
    _running = true;
    do {
        _stale = false;
        // Taken before the load, so notices arriving meanwhile collect for the next one. The first
        // load gets the default with initial set; the replacement clears it.
        StreamChanges changes = std::exchange(_changes, StreamChanges{false, {}, {}});
        auto load = loadOnce(std::move(changes));
        co_await std::move(load);
        if (!self)
            co_return;
    } while (_stale);
    _running = false;
}

void LiveStreamBase::finished()
{
    ++_emissions;
    emit updated();
}

} // namespace quorvale
