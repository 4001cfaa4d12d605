#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

namespace quorvale {

// Runs asynchronous steps one after another in the order they were asked for, each to its end
// before the next begins, whatever the first one's outcome.
class SerialQueue {
public:
    using Step = std::function<QCoro::Task<void>()>;

    // Callers pass a named step, never a lambda written inside a co_await: this compiler destroys
    // such temporaries twice.
    QCoro::Task<void> run(Step step)
    {
        QFuture<void> previous = _tail;
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        _tail = done->future();
        struct Finish {
            std::shared_ptr<QPromise<void>> promise;
            ~Finish() { promise->finish(); }
        } finish{done};
        const std::shared_ptr<bool> alive = _alive;
        if (!previous.isFinished())
            co_await previous;
        // Steps still waiting when the owner goes away are dropped.
        if (!*alive)
            co_return;
        auto running = step();
        co_await std::move(running);
    }

    SerialQueue() = default;
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;
    ~SerialQueue() { *_alive = false; }

private:
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QFuture<void> _tail = QtFuture::makeReadyFuture();
};

} // namespace quorvale
