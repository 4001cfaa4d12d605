#pragma once

#include <functional>
#include <memory>

namespace quorvale {

// A value that exists only while somebody watches it: the first watcher makes it, every later one
// shares it, and it ends when the last lets go (the next watcher makes a new one). Providers hand
// this out where what they hold costs something while it lives (a stream re-read after every write,
// a background run).
template<typename T>
class HeldWhileWatched {
public:
    explicit HeldWhileWatched(std::function<std::shared_ptr<T>()> make) : _make(std::move(make)) {}

    std::shared_ptr<T> watch()
    {
        std::shared_ptr<T> value = _current.lock();
        if (!value) {
            value = _make();
            _current = value;
        }
        return value;
    }

    bool watched() const { return !_current.expired(); }

private:
    std::function<std::shared_ptr<T>()> _make;
    std::weak_ptr<T> _current;
};

} // namespace quorvale
