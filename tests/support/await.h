#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace quorvale::test {

// Runs the event loop until the task ends and returns its value (or rethrows its exception).
// A task that does not finish in time fails loudly instead of hanging the test program.
template<typename T>
T await(QCoro::Task<T> &&task, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto started = runner();
    if (!done) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        throw std::runtime_error("task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

inline void await(QCoro::Task<void> &&task, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    auto wrap = [](QCoro::Task<void> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    };
    await(wrap(std::move(task)), timeout);
}

} // namespace quorvale::test
