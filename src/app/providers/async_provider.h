#pragma once

#include "app/providers/providers.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>

namespace quorvale {

// An asynchronous provider's value is the future of its one computation, shared by every reader
// until the provider is invalidated; readers await it or watch it. Failures travel in the future.
template<typename T>
using AsyncProvider = Provider<QFuture<T>>;

template<typename K, typename T>
using AsyncProviderFamily = ProviderFamily<K, QFuture<T>>;

namespace detail {
template<typename T>
QCoro::Task<void> settle(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise)
{
    try {
        promise->addResult(co_await std::move(task));
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}
} // namespace detail

// Starts the computation and gives the future a provider hands out.
template<typename T>
std::shared_ptr<QFuture<T>> startAsync(QCoro::Task<T> task)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto future = std::make_shared<QFuture<T>>(promise->future());
    detail::settle(std::move(task), promise);
    return future;
}

} // namespace quorvale
