#include "services/sync/transfer_queue.h"

#include <algorithm>

namespace quorvale {

TransferQueue::TransferQueue(int width) : _width(std::max(1, width)) {}

QCoro::Task<void> TransferQueue::settleOldest()
{
    QCoro::Task<void> oldest = std::move(_running.front());
    _running.pop_front();
    try {
        co_await std::move(oldest);
    } catch (...) {
        if (!_failure)
            _failure = std::current_exception();
    }
}

QCoro::Task<void> TransferQueue::room()
{
    // The oldest is awaited first: transfers here are alike in size, and it keeps the order in
    // which results are taken the order in which they were added.
    while (!_failure && _running.size() >= size_t(_width))
        co_await settleOldest();
    if (_failure)
        co_await finish();
}

void TransferQueue::add(QCoro::Task<void> transfer)
{
    _running.push_back(std::move(transfer));
}

QCoro::Task<void> TransferQueue::finish()
{
    while (!_running.empty())
        co_await settleOldest();
    if (_failure)
        std::rethrow_exception(_failure);
}

} // namespace quorvale
