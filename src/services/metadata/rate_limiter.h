#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <type_traits>

namespace quorvale {

using Milliseconds = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

// Completes after the given duration: a timer in the application, a recorder in tests.
using WaitFunction = std::function<QCoro::Task<void>(Milliseconds)>;
// The current time on a monotonic clock.
using ClockFunction = std::function<SteadyTime()>;

// A timer-based wait, the default wherever a wait function may be injected.
QCoro::Task<void> timerWait(Milliseconds duration);

// Spaces the requests of one online service: tasks run strictly one after another in the order
// they were scheduled, and each starts no earlier than `interval` (plus a pending one-time
// penalty) after the previous one ended, whether that one succeeded or failed. One limiter is
// shared by every client of a service for the whole application, and it must outlive the tasks
// scheduled on it (clients hold it by shared pointer).
//
// Pauses a client takes outside `schedule` (back-off, retry) do not hold the queue.
class RateLimiter : public QObject {
public:
    explicit RateLimiter(Milliseconds interval, ClockFunction clock = {}, WaitFunction wait = {});

    Milliseconds interval() const { return _interval; }

    // An extra pause added once to the next task's wait; a client sets it from a response (inside
    // its task, so that the next task, which may be queued already, sees it).
    Milliseconds penalty() const { return _penalty; }
    void setPenalty(Milliseconds penalty) { _penalty = penalty; }

    // Runs `task` (a callable returning a QCoro::Task) in its turn and passes on its result or its
    // exception. The callable is kept alive until its task has ended.
    template<typename F>
    auto schedule(F task) -> std::invoke_result_t<F &>
    {
        // Calls are made on lines of their own and then awaited: this compiler destroys the
        // temporaries of a call written inside a co_await twice.
        co_await Turn{*this};
        TurnEnd end{*this};
        auto pausing = pauseBeforeTask();
        co_await std::move(pausing);
        auto running = task();
        co_return co_await std::move(running);
    }

private:
    // Waits until no other task runs; turns are handed on in scheduling order.
    struct Turn {
        RateLimiter &limiter;
        bool await_ready() noexcept;
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() noexcept {}
    };
    // Notes the end of a task, however it ended, and hands the turn on.
    struct TurnEnd {
        RateLimiter &limiter;
        ~TurnEnd();
    };

    QCoro::Task<void> pauseBeforeTask();
    void finishTask();

    Milliseconds _interval;
    ClockFunction _clock;
    WaitFunction _wait;
    Milliseconds _penalty{0};
    std::optional<SteadyTime> _last;
    bool _busy = false;
    std::deque<std::coroutine_handle<>> _waiting;
};

} // namespace quorvale
