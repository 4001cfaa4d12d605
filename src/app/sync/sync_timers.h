#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace quorvale {

// The time and timers the sync controller schedules its runs with; tests give one whose time only
// moves when they say so.
class SyncTimers {
public:
    // A started timer; dropping or cancelling it keeps its action from running.
    class Timer {
    public:
        virtual ~Timer() = default;
        virtual void cancel() = 0;
        virtual bool active() const = 0;
    };

    virtual ~SyncTimers() = default;

    virtual QDateTime now() const = 0;
    // Runs `action` after `delay`, and again every `delay` when `repeat` is set.
    virtual std::unique_ptr<Timer> start(std::chrono::milliseconds delay, bool repeat, std::function<void()> action) = 0;
};

// Wall-clock time and the event loop's timers.
class QtSyncTimers final : public SyncTimers {
public:
    QDateTime now() const override;
    std::unique_ptr<Timer> start(std::chrono::milliseconds delay, bool repeat, std::function<void()> action) override;
};

} // namespace quorvale
