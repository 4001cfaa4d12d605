/*
 * Simulates time for code that takes its clock and wait as functions. Both functions capture the
 * shared State, not the TestClock, so they keep working after it is gone and see each advance()
 * and each wait made through any copy.
 */
#include "support/http/test_clock.h"

#include <QCoroTimer>

namespace quorvale::test {

struct TestClock::State {
    SteadyTime start = std::chrono::steady_clock::now();
    SteadyTime now = start;
    QList<Milliseconds> waits;
    std::function<void(Milliseconds)> hook;
};

namespace {

QCoro::Task<void> recordedWait(std::shared_ptr<TestClock::State> state, Milliseconds pause);

} // namespace

TestClock::TestClock() : _state(std::make_shared<State>()) {}

SteadyTime TestClock::now() const
{
    return _state->now;
}

void TestClock::advance(Milliseconds step)
{
    _state->now += step;
}

Milliseconds TestClock::elapsed() const
{
    return std::chrono::duration_cast<Milliseconds>(_state->now - _state->start);
}

ClockFunction TestClock::clock() const
{
    return [state = _state] { return state->now; };
}

WaitFunction TestClock::wait() const
{
    return [state = _state](Milliseconds pause) { return recordedWait(state, pause); };
}

QList<Milliseconds> TestClock::waits() const
{
    return _state->waits;
}

void TestClock::clearWaits()
{
    _state->waits.clear();
}

void TestClock::onWait(std::function<void(Milliseconds)> hook)
{
    _state->hook = std::move(hook);
}

namespace {

QCoro::Task<void> recordedWait(std::shared_ptr<TestClock::State> state, Milliseconds pause)
{
    // Record and clock come first, so the hook already sees the pause in waits() and the time
    // after it.
    state->waits.append(pause);
    state->now += pause;
    if (state->hook)
        state->hook(pause);
    // Suspends for real, so the caller resumes from the event loop, which must be running.
    co_await QCoro::sleepFor(Milliseconds::zero());
}

} // namespace
} // namespace quorvale::test
