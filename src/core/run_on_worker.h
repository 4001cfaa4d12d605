#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvale {

namespace detail {

// What a worker hands back: its value or the exception it threw. QFuture only carries
// QException subclasses faithfully, so every other exception travels as an exception_ptr.
template<typename R>
struct WorkerOutcome {
    std::optional<R> value;
    std::exception_ptr error;
};

template<>
struct WorkerOutcome<void> {
    std::exception_ptr error;
};

template<typename R>
QCoro::Task<R> awaitWorker(QFuture<WorkerOutcome<R>> future)
{
    WorkerOutcome<R> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*outcome.value);
}

} // namespace detail

// Runs fn on a worker of pool and resumes the awaiting coroutine on its own thread with fn's result;
// an exception thrown by fn is rethrown there unchanged.
//
// Name the lambda before awaiting: GCC 12 destroys a lambda or brace-initialised temporary that is
// created inside a co_await expression twice, so `co_await runOnWorker([x] {...})` corrupts x.
template<typename F>
auto runOnWorker(QThreadPool *pool, F fn) -> QCoro::Task<std::invoke_result_t<F &>>
{
    using R = std::invoke_result_t<F &>;
    return detail::awaitWorker<R>(QtConcurrent::run(pool, [fn = std::move(fn)]() mutable {
        detail::WorkerOutcome<R> outcome;
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                outcome.value.emplace(fn());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));
}

// The same on a short-lived worker of the global thread pool.
template<typename F>
auto runOnWorker(F fn) -> QCoro::Task<std::invoke_result_t<F &>>
{
    return runOnWorker(QThreadPool::globalInstance(), std::move(fn));
}

} // namespace quorvale
