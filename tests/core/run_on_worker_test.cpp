// Work handed to a worker runs off the calling thread and comes back to it, errors included.
#include "support/await.h"

#include "core/run_on_worker.h"

#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorvale;

namespace {

struct Threads {
    QThread *worker = nullptr;
    QThread *resumed = nullptr;
};

QCoro::Task<Threads> threadsOfOneRun()
{
    auto work = [] { return QThread::currentThread(); };
    Threads threads;
    // The thread is noted twice, inside the work and again after co_await, to tell where the work
    // ran from where the coroutine went on.
    threads.worker = co_await runOnWorker(std::move(work));
    threads.resumed = QThread::currentThread();
    co_return threads;
}

TEST(RunOnWorker, RunsOffTheCallingThreadAndResumesOnIt)
{
    const Threads threads = test::await(threadsOfOneRun());
    // The pointers are only compared, never followed, since the worker thread may have ended.
    EXPECT_NE(threads.worker, QThread::currentThread());
    EXPECT_EQ(threads.resumed, QThread::currentThread());
}

TEST(RunOnWorker, ExceptionsReachTheCallerWithTheirType)
{
    auto failing = [] {
        throw std::invalid_argument("bad input");
        // Never reached, but it makes the lambda return int. Without it the type would be void,
        // the case failingVoid covers below.
        return 0;
    };
    try {
        test::await(runOnWorker(std::move(failing)));
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "bad input");
    }
    auto failingVoid = [] { throw std::out_of_range("void too"); };
    EXPECT_THROW(test::await(runOnWorker(std::move(failingVoid))), std::out_of_range);
}

} // namespace
