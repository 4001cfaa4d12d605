// Images pass between transfers and stores through a handoff: it must hold back makers when full,
// hand out every item in order, and after a failure start nothing more while keeping, or dropping,
// what was already made as the side that failed asks.
#include "services/sync/handoff.h"
#include "support/await.h"

#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace quorvale;
using namespace quorvale::test;

namespace {

// Lets other coroutines of this thread run, as a transfer under way would.
QCoro::Task<void> pause()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(1);
    co_await timer;
}

struct Tally {
    std::vector<int> taken;
    int made = 0;
    qsizetype mostHeld = 0;
};

// Makes the numbers from `next` up to `count`; the maker whose turn is `failAt` throws instead.
QCoro::Task<void> maker(Handoff<int> &handoff, Tally &run, int &next, int count, int failAt)
{
    try {
        while (next < count) {
            const bool open = co_await handoff.room();
            if (!open || next >= count)
                break;
            const int item = next++;
            co_await pause();
            if (item == failAt)
                throw std::runtime_error("lost");
            handoff.put(item);
            ++run.made;
            run.mostHeld = std::max(run.mostHeld, qsizetype(run.made - run.taken.size()));
        }
    } catch (...) {
        handoff.makerFailed(std::current_exception());
    }
    handoff.makerEnded();
}

QCoro::Task<void> user(Handoff<int> &handoff, Tally &run, int failAt)
{
    for (;;) {
        const std::optional<int> item = co_await handoff.take();
        if (!item)
            break;
        co_await pause();
        if (*item == failAt) {
            handoff.userFailed(std::make_exception_ptr(std::runtime_error("full")));
            break;
        }
        run.taken.push_back(*item);
    }
}

QCoro::Task<Tally> runAll(int makers, int users, int count, qsizetype capacity, int makerFailsAt, int userFailsAt,
                        bool &failed)
{
    Tally run;
    Handoff<int> handoff(capacity, makers);
    int next = 0;
    std::vector<QCoro::Task<void>> lanes;
    for (int i = 0; i < makers; ++i)
        lanes.push_back(maker(handoff, run, next, count, makerFailsAt));
    for (int i = 0; i < users; ++i)
        lanes.push_back(user(handoff, run, userFailsAt));
    for (QCoro::Task<void> &lane : lanes)
        co_await std::move(lane);
    failed = bool(handoff.failure());
    co_return run;
}

} // namespace

TEST(Handoff, EveryItemIsTakenOnceAndMakersWaitWhileItIsFull)
{
    for (const auto &[makers, users] : {std::pair{1, 1}, std::pair{3, 7}, std::pair{6, 2}}) {
        SCOPED_TRACE(testing::Message() << makers << " makers, " << users << " users");
        bool failed = false;
        Tally run = await(runAll(makers, users, 40, 4, -1, -1, failed));
        EXPECT_FALSE(failed);
        std::sort(run.taken.begin(), run.taken.end());
        ASSERT_EQ(run.taken.size(), 40u);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(run.taken[size_t(i)], i);
        // Each maker checks for room before its transfer, so all may finish into a nearly full handoff.
        EXPECT_LE(run.mostHeld, 4 + makers - 1);
    }
}

TEST(Handoff, AfterAMakersFailureWhatWasMadeIsStillTakenAndNothingNewStarts)
{
    bool failed = false;
    const Tally run = await(runAll(3, 2, 40, 4, 10, -1, failed));
    EXPECT_TRUE(failed);
    // Items 0-9 were started before the failure and the other makers finish the two under way.
    EXPECT_EQ(int(run.taken.size()), run.made);
    EXPECT_GE(run.made, 10);
    EXPECT_LE(run.made, 12);
}

TEST(Handoff, AfterAUsersFailureNothingMoreIsHandedOutOrMade)
{
    bool failed = false;
    const Tally run = await(runAll(2, 2, 40, 4, -1, 5, failed));
    EXPECT_TRUE(failed);
    EXPECT_LT(run.made, 20); // the makers stopped soon after, held back by the full handoff
    EXPECT_LT(run.taken.size(), 8u);
    EXPECT_EQ(std::count(run.taken.begin(), run.taken.end(), 5), 0);
}
