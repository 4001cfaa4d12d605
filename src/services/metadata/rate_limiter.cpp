#include "services/metadata/rate_limiter.h"

#include <QCoroTimer>
#include <QTimer>

namespace quorvale {

QCoro::Task<void> timerWait(Milliseconds duration)
{
    // A coarse timer may fire a little early, and a pause that ends early breaks the service's
    // limit.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

RateLimiter::RateLimiter(Milliseconds interval, ClockFunction clock, WaitFunction wait)
    : _interval(interval),
      _clock(clock ? std::move(clock) : ClockFunction([] { return std::chrono::steady_clock::now(); })),
      _wait(wait ? std::move(wait) : WaitFunction(timerWait))
{
}

bool RateLimiter::Turn::await_ready() noexcept
{
    if (limiter._busy)
        return false;
    limiter._busy = true;
    return true;
}

void RateLimiter::Turn::await_suspend(std::coroutine_handle<> waiting)
{
    limiter._waiting.push_back(waiting);
}

RateLimiter::TurnEnd::~TurnEnd()
{
    limiter.finishTask();
}

QCoro::Task<void> RateLimiter::pauseBeforeTask()
{
    if (_last) {
        // Rounded up: a timer of whole milliseconds must not end the pause early.
        const auto pause = std::chrono::ceil<Milliseconds>(_interval + _penalty - (_clock() - *_last));
        if (pause > Milliseconds::zero()) {
            auto waiting = _wait(pause);
            co_await std::move(waiting);
        }
    }
    _penalty = Milliseconds::zero();
}

void RateLimiter::finishTask()
{
    _last = _clock();
    if (_waiting.empty()) {
        _busy = false;
        return;
    }
    // The turn passes straight to the next task (busy stays set, so nobody overtakes it), which
    // resumes from the event loop rather than inside the ending task's stack.
    const std::coroutine_handle<> next = _waiting.front();
    _waiting.pop_front();
    QMetaObject::invokeMethod(this, [next] { next.resume(); }, Qt::QueuedConnection);
}

} // namespace quorvale
