/*
 * Checks that a rate limiter runs tasks one at a time and keeps a minimum gap between the end of
 * one and the start of the next. All tests but the last inject a TestClock, whose waits are
 * recorded and move virtual time, so gaps of seconds cost almost nothing. scheduleAll hands each
 * Step to scheduleOne, which passes runStep to the limiter; start times and completion order
 * collect in a shared Log.
 */
#include "services/metadata/rate_limiter.h"

#include "support/await.h"
#include "support/http/test_clock.h"

#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;
using namespace std::chrono_literals;
using test::await;
using test::TestClock;

namespace {

// One task: how long it takes, whether it fails, the penalty it sets while it runs.
struct Step {
    Milliseconds takes{100};
    bool fails = false;
    Milliseconds penalty{0};
};

struct Log {
    QList<Milliseconds> starts; // clock time at each task's start
    QList<int> ended;           // task indexes in the order they completed
};

QCoro::Task<int> runStep(TestClock clock, std::shared_ptr<RateLimiter> limiter, Step step, int index,
                         std::shared_ptr<Log> log)
{
    // Read before any work, so it shows exactly how long the limiter held the task back.
    log->starts.append(clock.elapsed());
    co_await QCoro::sleepFor(1ms); // the work happens on the event loop, as a request does
    // The task's duration exists only on the test clock: with 100 ms here and an interval of 1000
    // ms the next task starts at 1100 ms.
    clock.advance(step.takes);
    if (step.penalty > 0ms)
        limiter->setPenalty(step.penalty);
    if (step.fails)
        throw std::runtime_error("task failed");
    co_return index;
}

// Clock, limiter, step and log are passed by value, because a coroutine outlives the call that
// starts it. The targets of failed and done must stay valid until the task has completed.
QCoro::Task<void> scheduleOne(TestClock clock, std::shared_ptr<RateLimiter> limiter, Step step, int index,
                              std::shared_ptr<Log> log, bool *failed, int *done)
{
    try {
        auto scheduled = limiter->schedule([=] { return runStep(clock, limiter, step, index, log); });
        co_await std::move(scheduled);
    } catch (const std::runtime_error &) {
        *failed = true;
    }
    // Reached after a failure as well; otherwise done would never equal the number of steps.
    log->ended.append(index);
    ++*done;
}

// Schedules every step at once and waits for all of them; returns which ones failed.
QList<bool> scheduleAll(const TestClock &clock, const std::shared_ptr<RateLimiter> &limiter,
                        const QList<Step> &steps, const std::shared_ptr<Log> &log)
{
    // Sized in advance, since pointers to its elements are handed out and growing the list could
    // move them.
    QList<bool> failed(steps.size(), false);
    std::vector<QCoro::Task<void>> running;
    int done = 0;
    // QCoro tasks run at once up to their first suspension, so the steps reach the limiter in
    // index order.
    for (int i = 0; i < steps.size(); ++i)
        running.push_back(scheduleOne(clock, limiter, steps[i], i, log, &failed[i], &done));
    // Runs the event loop until all are done, for at most five seconds of real time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done == steps.size(); }, 5000));
    return failed;
}

} // namespace

TEST(RateLimiterTest, TasksStartAnIntervalAfterThePreviousEndedWhateverHappened)
{
    struct Case {
        const char *name;
        QList<Step> steps;
        QList<Milliseconds> starts;
        QList<Milliseconds> waits;
    };
    // In the penalty case the first task ends at 100 ms and the next waits 1000 + 5000 ms, so it
    // starts at 6100 ms. It ends at 6200 ms, and the third starts after the plain interval at 7200
    // ms. The gap counts from the end of a task, so one of 3000 ms is followed by the next at 4000
    // ms.
    const QList<Case> cases{
        {"the first task starts at once", {{}}, {0ms}, {}},
        {"a second task waits for the interval after the first ended", {{}, {}}, {0ms, 1100ms}, {1000ms}},
        {"a failing task still spaces the next one",
         {{200ms, true}, {}},
         {0ms, 1200ms},
         {1000ms}},
        {"a penalty set while a task runs lengthens only the next wait",
         {{100ms, false, 5000ms}, {}, {}},
         {0ms, 6100ms, 7200ms},
         {6000ms, 1000ms}},
        {"a task longer than the interval does not shorten the next wait", {{3000ms}, {}}, {0ms, 4000ms}, {1000ms}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        auto limiter = std::make_shared<RateLimiter>(1000ms, clock.clock(), clock.wait());
        auto log = std::make_shared<Log>();
        scheduleAll(clock, limiter, c.steps, log);
        EXPECT_EQ(log->starts, c.starts);
        EXPECT_EQ(clock.waits(), c.waits);
        // A penalty is used up by the wait it lengthened.
        EXPECT_EQ(limiter->penalty(), 0ms);
    }
}

TEST(RateLimiterTest, TasksEndInSchedulingOrderAndEachCallerGetsItsOwnOutcome)
{
    TestClock clock;
    auto limiter = std::make_shared<RateLimiter>(1000ms, clock.clock(), clock.wait());
    auto log = std::make_shared<Log>();
    const QList<bool> failed = scheduleAll(clock, limiter, {{}, {100ms, true}, {}}, log);
    EXPECT_EQ(log->ended, (QList<int>{0, 1, 2}));
    EXPECT_EQ(failed, (QList<bool>{false, true, false}));
    // The inner lambda captures nothing, so its coroutine does not depend on a closure that is
    // already destroyed.
    EXPECT_EQ(await(limiter->schedule([] { return []() -> QCoro::Task<int> { co_return 7; }(); })), 7)
        << "the limiter stays usable after a failure";
}

TEST(RateLimiterTest, AnIdleLimiterOnlyWaitsForWhatIsLeftOfTheInterval)
{
    TestClock clock;
    auto limiter = std::make_shared<RateLimiter>(1000ms, clock.clock(), clock.wait());
    auto log = std::make_shared<Log>();
    scheduleAll(clock, limiter, {{}}, log);
    clock.advance(400ms);
    scheduleAll(clock, limiter, {{}}, log);
    clock.advance(5000ms);
    scheduleAll(clock, limiter, {{}}, log);
    // The first task ends at 100 ms and the clock moves on to 500 ms, which leaves 600 ms until
    // 1100 ms. After the second task 5000 ms pass, more than the interval, so the third starts
    // without a wait.
    EXPECT_EQ(clock.waits(), (QList<Milliseconds>{600ms}));
}

TEST(RateLimiterTest, TheDefaultWaitIsARealTimer)
{
    auto limiter = std::make_shared<RateLimiter>(60ms);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        await(limiter->schedule([] { return []() -> QCoro::Task<void> { co_return; }(); }));
    // Three tasks have two gaps of 60 ms between them. Only the lower bound is checked, because
    // real timers may fire late.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 120ms);
}
