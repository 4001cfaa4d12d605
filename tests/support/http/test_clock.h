#pragma once

#include "services/metadata/rate_limiter.h"

#include <QList>

#include <functional>
#include <memory>

namespace quorvale::test {

// A clock that moves only when told and a wait function that records each pause, moves the clock
// on by it and completes on the next turn of the event loop instead of sleeping. Copies share one
// time line, so the functions stay valid however long their users live.
class TestClock {
public:
    TestClock();

    SteadyTime now() const;
    void advance(Milliseconds step);
    // The time since the clock was made.
    Milliseconds elapsed() const;

    ClockFunction clock() const;
    WaitFunction wait() const;

    // Every pause asked for, in order.
    QList<Milliseconds> waits() const;
    void clearWaits();
    // Runs after each recorded pause, before the waiting code goes on (to change a script
    // between attempts, say).
    void onWait(std::function<void(Milliseconds)> hook);

    struct State; // the shared time line

private:
    std::shared_ptr<State> _state;
};

} // namespace quorvale::test
