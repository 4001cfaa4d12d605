#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorvale {

// The value of a future provider: loading until its computation ends, then its result or its
// error. Readers connect to `settled` while it is loading.
class AsyncValueBase : public QObject {
    Q_OBJECT

public:
    bool loading() const { return _loading; }
    std::exception_ptr error() const { return _error; }

signals:
    void settled();

protected:
    AsyncValueBase() = default;

    bool _loading = true;
    std::exception_ptr _error;
};

template<typename T>
class AsyncValue final : public AsyncValueBase {
public:
    // Starts the computation at once; a holder dropped before it ends is left alone.
    static std::shared_ptr<AsyncValue> run(QCoro::Task<T> task)
    {
        std::shared_ptr<AsyncValue> holder(new AsyncValue);
        settle(QPointer<AsyncValue>(holder.get()), std::move(task));
        return holder;
    }

    // An already known value.
    static std::shared_ptr<AsyncValue> of(T value)
    {
        std::shared_ptr<AsyncValue> holder(new AsyncValue);
        holder->_value = std::move(value);
        holder->_loading = false;
        return holder;
    }

    const std::optional<T> &value() const { return _value; }

private:
    AsyncValue() = default;

    static QCoro::Task<void> settle(QPointer<AsyncValue> self, QCoro::Task<T> task)
    {
        std::optional<T> value;
        std::exception_ptr error;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        self->_value = std::move(value);
        self->_error = error;
        self->_loading = false;
        emit self->settled();
    }

    std::optional<T> _value;
};

} // namespace quorvale
