#include "channel/plugin_registry.h"

#include "channel/platform_exception.h"

#include <QCoroFuture>
#include <QCoreApplication>
#include <QMutexLocker>
#include <QPromise>

#include <atomic>

namespace quorvale {
namespace {

// The promise of an answer on its way to the main thread. Should the application end before it
// arrives, Qt destroys the pending event while it holds the event lock; a promise given up there
// would post its cancellation under that lock and wait for ever, so at that point it is left to
// the end of the process instead.
class PendingPromise {
public:
    explicit PendingPromise(std::shared_ptr<QPromise<QVariant>> promise) : _promise(std::move(promise)) {}
    PendingPromise(const PendingPromise &) = default;
    PendingPromise &operator=(const PendingPromise &) = delete;

    ~PendingPromise()
    {
        if (_promise.use_count() == 1 && QCoreApplication::closingDown())
            new std::shared_ptr<QPromise<QVariant>>(std::move(_promise));
    }

    QPromise<QVariant> &operator*() const { return *_promise; }
    QPromise<QVariant> *operator->() const { return _promise.get(); }

private:
    std::shared_ptr<QPromise<QVariant>> _promise;
};

// Completes the caller's future on the registry's (main) thread, whatever thread the handler answers on.
class PromiseReply final : public MethodReply {
public:
    PromiseReply(QString channel, QString method)
        : _channel(std::move(channel)), _method(std::move(method)),
          _promise(std::make_shared<QPromise<QVariant>>())
    {
        _promise->start();
    }

    ~PromiseReply() override
    {
        error(QStringLiteral("channel_error"), QStringLiteral("The handler gave no answer"));
    }

    QFuture<QVariant> future() const { return _promise->future(); }

    void success(const QVariant &result = {}) override
    {
        finish([result](QPromise<QVariant> &p) { p.addResult(result); });
    }

    void error(const QString &code, const QString &message, const QVariant &details = {}) override
    {
        auto ex = std::make_exception_ptr(PlatformException(code, message, details));
        finish([ex](QPromise<QVariant> &p) { p.setException(ex); });
    }

    void notImplemented() override
    {
        auto ex = std::make_exception_ptr(MissingPluginException(_channel, _method));
        finish([ex](QPromise<QVariant> &p) { p.setException(ex); });
    }

private:
    template<typename F>
    void finish(F complete)
    {
        if (_answered.exchange(true))
            return;
        QMetaObject::invokeMethod(
            &PluginRegistry::instance(),
            [promise = PendingPromise(_promise), complete]() {
                complete(*promise);
                promise->finish();
            },
            Qt::QueuedConnection);
    }

    QString _channel;
    QString _method;
    std::shared_ptr<QPromise<QVariant>> _promise;
    std::atomic_bool _answered = false;
};

} // namespace

PluginRegistry &PluginRegistry::instance()
{
    static PluginRegistry *registry = new PluginRegistry; // lives as long as the process
    return *registry;
}

void PluginRegistry::setHandler(Side side, const QString &channel, MethodHandler handler)
{
    QMutexLocker lock(&_mutex);
    (side == Side::Host ? _host : _library).insert(channel, std::move(handler));
}

void PluginRegistry::removeHandler(Side side, const QString &channel)
{
    QMutexLocker lock(&_mutex);
    (side == Side::Host ? _host : _library).remove(channel);
}

bool PluginRegistry::hasHandler(Side side, const QString &channel) const
{
    QMutexLocker lock(&_mutex);
    return (side == Side::Host ? _host : _library).contains(channel);
}

void PluginRegistry::addRegistrant(const QString &key)
{
    QMutexLocker lock(&_mutex);
    _registrants.append(key);
}

QStringList PluginRegistry::registrants() const
{
    QMutexLocker lock(&_mutex);
    return _registrants;
}

void PluginRegistry::clear()
{
    QMutexLocker lock(&_mutex);
    _host.clear();
    _library.clear();
    _registrants.clear();
}

MethodHandler PluginRegistry::handler(Side side, const QString &channel) const
{
    QMutexLocker lock(&_mutex);
    return (side == Side::Host ? _host : _library).value(channel);
}

QCoro::Task<QVariant> PluginRegistry::invoke(Side side, QString channel, QString method,
                                             QVariantMap arguments)
{
    const MethodHandler target = handler(side, channel);
    if (!target)
        throw MissingPluginException(channel, method);
    auto reply = std::make_shared<PromiseReply>(channel, method);
    const QFuture<QVariant> future = reply->future();
    target(MethodCall{method, std::move(arguments)}, std::move(reply));
    co_return co_await future;
}

} // namespace quorvale
