#pragma once

#include "app/providers/providers.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace quorvale {

// A view model's hold on one provider: listens to it while set (so an auto-disposed one stays),
// and calls back after each rebuild, queued, so that the container is never entered again while
// it is dropping values. The callback reads the new value with `value()`.
template<typename T>
class ProviderWatch {
public:
    ProviderWatch() = default;
    ~ProviderWatch() { reset(); }
    ProviderWatch(const ProviderWatch &) = delete;
    ProviderWatch &operator=(const ProviderWatch &) = delete;

    // Watching the same provider again changes nothing.
    void set(Providers *container, const Provider<T> &provider, QObject *context, std::function<void()> changed)
    {
        if (container == _container && _provider && _provider->name == provider.name)
            return;
        reset();
        if (!container)
            return;
        _container = container;
        _provider = provider;
        _subscription = container->listen(provider);
        const QString name = provider.name;
        _connection = QObject::connect(
            container, &Providers::providerChanged, context,
            [name, changed = std::move(changed)](const QString &dropped) {
                if (dropped == name)
                    changed();
            },
            Qt::QueuedConnection);
    }

    void reset()
    {
        QObject::disconnect(_connection);
        _subscription.release();
        _provider.reset();
        _container = nullptr;
    }

    bool isSet() const { return _container && _provider; }

    // The current value, built when needed; null when nothing is watched. Throws what the build throws.
    std::shared_ptr<T> value() const
    {
        if (!isSet())
            return nullptr;
        return _container->read(*_provider);
    }

private:
    QPointer<Providers> _container;
    std::optional<Provider<T>> _provider;
    ProviderSubscription _subscription;
    QMetaObject::Connection _connection;
};

} // namespace quorvale
