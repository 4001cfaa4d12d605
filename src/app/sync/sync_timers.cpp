/*
 * Backs the sync timers with QTimer and the UTC system clock, so an action runs from the event
 * loop of the thread that started its timer.
 */
#include "app/sync/sync_timers.h"

#include <QTimer>

namespace quorvale {
namespace {

class QtTimer final : public SyncTimers::Timer {
public:
    QtTimer(std::chrono::milliseconds delay, bool repeat, std::function<void()> action) : _timer(new QTimer)
    {
        _timer->setSingleShot(!repeat);
        _timer->setInterval(delay);
        // The QTimer is its own context object, so the connection ends with it.
        QObject::connect(_timer, &QTimer::timeout, _timer, std::move(action));
        _timer->start();
    }
    // The action may drop its own timer; the QTimer goes once its signal has returned.
    ~QtTimer() override
    {
        // Deletion waits for the event loop, so stopping here prevents a timeout in between.
        _timer->stop();
        _timer->deleteLater();
    }
    void cancel() override { _timer->stop(); }
    bool active() const override { return _timer->isActive(); }

private:
    QTimer *_timer;
};

} // namespace

QDateTime QtSyncTimers::now() const
{
    return QDateTime::currentDateTimeUtc();
}

std::unique_ptr<SyncTimers::Timer> QtSyncTimers::start(std::chrono::milliseconds delay, bool repeat,
                                                      std::function<void()> action)
{
    return std::make_unique<QtTimer>(delay, repeat, std::move(action));
}

} // namespace quorvale
