#pragma once

#include <QCoroTask>
#include <QTimer>

#include <coroutine>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace quorvale {

// A stream of values with one listener, fed by work that starts before anyone listens: values
// wait in a queue until they are taken, then the stream ends, with or without a failure. The
// listener may stop listening; later values are then dropped. Producer and listener live on one
// thread; the listener is always resumed from the event loop, never from inside `add`.
template<typename T>
class ResultStream {
public:
    ResultStream() : _state(std::make_shared<State>()) {}

    // The producer's side.
    void add(T value) const
    {
        if (_state->closed || _state->cancelled)
            return;
        _state->queue.push_back(std::move(value));
        wake();
    }
    void close(std::exception_ptr failure = {}) const
    {
        if (_state->closed)
            return;
        _state->closed = true;
        _state->failure = failure;
        wake();
    }
    bool isCancelled() const { return _state->cancelled; }

    // The listener's side: the next value, none at the end; the failure is thrown once the values
    // before it were taken.
    QCoro::Task<std::optional<T>> next() const
    {
        const std::shared_ptr<State> state = _state;
        while (state->queue.empty() && !state->closed && !state->cancelled) {
            Arrival arrival{state.get()};
            co_await arrival;
        }
        if (!state->queue.empty()) {
            T value = std::move(state->queue.front());
            state->queue.pop_front();
            co_return std::optional<T>(std::move(value));
        }
        if (state->failure && !state->cancelled) {
            const std::exception_ptr failure = state->failure;
            state->failure = nullptr;
            std::rethrow_exception(failure);
        }
        co_return std::nullopt;
    }
    // Stops listening: what is queued or comes later is dropped.
    void cancel() const
    {
        _state->cancelled = true;
        _state->queue.clear();
        wake();
    }

private:
    struct State {
        std::deque<T> queue;
        bool closed = false;
        bool cancelled = false;
        std::exception_ptr failure;
        std::coroutine_handle<> waiting;
    };

    struct Arrival {
        State *state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiting = handle; }
        void await_resume() const noexcept {}
    };

    void wake() const
    {
        if (!_state->waiting)
            return;
        std::coroutine_handle<> handle = std::exchange(_state->waiting, {});
        QTimer::singleShot(0, [state = _state, handle] { handle.resume(); });
    }

    std::shared_ptr<State> _state;
};

} // namespace quorvale
