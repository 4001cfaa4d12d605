#pragma once

#include <QCoroTask>

#include <deque>
#include <exception>

namespace quorvale {

// Transfers under way at the same time, at most `width` of them. A transfer starts when it is
// added (tasks start at once), so callers wait for `room` first. After a failure no room is given
// again: the transfers under way end, and then the first failure is thrown, so a caller never
// leaves while a transfer it started still runs.
class TransferQueue {
public:
    explicit TransferQueue(int width);
    TransferQueue(const TransferQueue &) = delete;
    TransferQueue &operator=(const TransferQueue &) = delete;

    // Returns once fewer than `width` transfers are under way; throws the first failure instead,
    // after every transfer under way has ended.
    QCoro::Task<void> room();
    void add(QCoro::Task<void> transfer);
    // Waits for every transfer; throws the first failure.
    QCoro::Task<void> finish();

private:
    QCoro::Task<void> settleOldest();

    int _width;
    std::deque<QCoro::Task<void>> _running;
    std::exception_ptr _failure;
};

} // namespace quorvale
