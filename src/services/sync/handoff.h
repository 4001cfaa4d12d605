#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <coroutine>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace quorvale {

// Wakes the coroutines of one thread waiting on it. They resume from the event loop, never inside
// the call that woke them, and check their condition again. A wake-up still pending when this ends
// is dropped with it.
class Wakeup {
public:
    struct Waiting {
        Wakeup &wakeup;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { wakeup._waiting.push_back(waiter); }
        void await_resume() const noexcept {}
    };

    Waiting wait() { return Waiting{*this}; }
    void notify();

private:
    std::vector<std::coroutine_handle<>> _waiting;
    bool _posted = false;
    QObject _context; // receives the posted wake-up, which ends with it
};

// Items passed from the coroutines making them to those using them, all on one thread, at most
// about `capacity` held at once, so neither side waits for the other item by item: a user takes
// whichever item is ready, and a maker starts the next as soon as there is room. A failure gives no
// more room; the caller waits for every coroutine and then throws the first failure.
template<typename T>
class Handoff {
public:
    Handoff(qsizetype capacity, int makers) : _capacity(capacity), _makers(makers) {}
    Handoff(const Handoff &) = delete;
    Handoff &operator=(const Handoff &) = delete;

    // True once fewer than `capacity` items are held; false after a failure.
    QCoro::Task<bool> room()
    {
        while (!_failure && _held.size() >= _capacity)
            co_await _changed.wait();
        co_return !_failure;
    }
    void put(T item)
    {
        _held.append(std::move(item));
        _changed.notify();
    }
    // A maker that puts nothing more.
    void makerEnded()
    {
        --_makers;
        _changed.notify();
    }
    // The oldest item held, waiting for one; none once every maker has ended and nothing is held, or
    // after a user's failure.
    QCoro::Task<std::optional<T>> take()
    {
        while (!_stopped && _held.isEmpty() && _makers > 0)
            co_await _changed.wait();
        if (_stopped || _held.isEmpty())
            co_return std::nullopt;
        std::optional<T> item(_held.takeFirst());
        _changed.notify();
        co_return item;
    }
    // A maker failed: no maker starts another item, and what was made, also by the makers still
    // finishing theirs, is still handed out.
    void makerFailed(std::exception_ptr error)
    {
        keep(std::move(error));
        _changed.notify();
    }
    // A user failed: nothing more is made or handed out.
    void userFailed(std::exception_ptr error)
    {
        keep(std::move(error));
        _stopped = true;
        _changed.notify();
    }
    const std::exception_ptr &failure() const { return _failure; }

private:
    qsizetype _capacity;
    int _makers;
    QList<T> _held;
    std::exception_ptr _failure;
    bool _stopped = false;
    Wakeup _changed;

    void keep(std::exception_ptr error)
    {
        if (!_failure)
            _failure = std::move(error);
    }
};

} // namespace quorvale
