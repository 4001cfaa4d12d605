#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace quorvale {

// Runs asynchronous steps one after another in the order they were asked for, each to its end
// before the next begins, whatever the first one's outcome.
class SerialQueue {
public:
    template<typename Step>
    auto run(Step step) -> QCoro::Task<void>
    {
        QFuture<void> previous = _tail;
        auto done = std::make_shared<QPromise<void>>();
        done->start();
        _tail = done->future();
        struct Finish {
            std::shared_ptr<QPromise<void>> promise;
            ~Finish() { promise->finish(); }
        } finish{done};
        if (!previous.isFinished())
            co_await previous;
        co_await step();
    }

private:
    QFuture<void> _tail = QtFuture::makeReadyFuture();
};

} // namespace quorvale
