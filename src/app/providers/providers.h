#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace quorvale {

class ProviderRef;
class Providers;

// A named, lazily built value of the container. Declared once as a constant; the container builds
// it on first read and again after something it watches changed.
template<typename T>
struct Provider {
    QString name;
    std::function<std::shared_ptr<T>(ProviderRef &)> build;
    // Dropped (with what only it kept watched) once nothing listens to it or watches it any more;
    // built again on the next read.
    bool autoDispose = false;
};

// One provider per key, each built on first use of its key and kept like any other provider.
// `keyText` turns a key into the text that tells entries apart; equal keys share one entry.
template<typename K, typename T>
struct ProviderFamily {
    QString name;
    std::function<std::shared_ptr<T>(ProviderRef &, const K &)> build;
    std::function<QString(const K &)> keyText;
    bool autoDispose = false; // for every entry

    Provider<T> operator()(const K &key) const
    {
        auto builder = build;
        return Provider<T>{name + QLatin1Char('#') + keyText(key),
                           [builder, key](ProviderRef &ref) { return builder(ref, key); }, autoDispose};
    }
};

// Keeps an auto-disposed provider (and what it watches) alive while held; nothing for others.
class ProviderSubscription {
public:
    ProviderSubscription() = default;
    ~ProviderSubscription();
    ProviderSubscription(ProviderSubscription &&other) noexcept;
    ProviderSubscription &operator=(ProviderSubscription &&other) noexcept;
    ProviderSubscription(const ProviderSubscription &) = delete;
    ProviderSubscription &operator=(const ProviderSubscription &) = delete;

    const QString &name() const { return _name; }
    void release();

private:
    friend class Providers;
    ProviderSubscription(Providers *container, QString name);

    QPointer<Providers> _container;
    QString _name;
};

// What a provider's build function sees: reading or watching other providers and hooks that
// rebuild it.
class ProviderRef {
public:
    // Takes the other provider's value and rebuilds this one whenever that one is rebuilt.
    template<typename T>
    std::shared_ptr<T> watch(const Provider<T> &provider);

    // Takes the other provider's value once; later changes do not reach this one.
    template<typename T>
    std::shared_ptr<T> read(const Provider<T> &provider);

    // Watches one selection of the other provider's value: this one is rebuilt only when the
    // selected part differs after the other one changed.
    template<typename T, typename Selector>
    auto select(const Provider<T> &provider, Selector selector) -> std::invoke_result_t<Selector, const T &>;

    // Rebuilds this provider whenever the object emits the signal (and the condition holds).
    template<typename Sender, typename Signal>
    void rebuildOn(const Sender *sender, Signal signal);
    template<typename Sender, typename Signal, typename Condition>
    void rebuildOn(const Sender *sender, Signal signal, Condition when);

    // Runs when this provider's value is dropped (rebuild or end of the container).
    void onDispose(std::function<void()> action);

    Providers &container() { return _container; }

private:
    friend class Providers;
    ProviderRef(Providers &container, QString name) : _container(container), _name(std::move(name)) {}

    Providers &_container;
    QString _name;
};

// The application's one provider container: values are built lazily, owned by the container,
// rebuilt when what they watch changes, and disposed in the reverse order of their creation.
class Providers : public QObject {
    Q_OBJECT

public:
    explicit Providers(QObject *parent = nullptr);
    ~Providers() override;

    // Replaces a provider by a fixed value (the environment at start, fakes in tests). Call before
    // anything reads it.
    template<typename T>
    void overrideWith(const Provider<T> &provider, std::shared_ptr<T> value)
    {
        Entry &entry = _entries[provider.name];
        entry.value = std::const_pointer_cast<std::remove_const_t<T>>(std::move(value));
        entry.built = true;
        entry.fixed = true;
    }

    template<typename T>
    std::shared_ptr<T> read(const Provider<T> &provider)
    {
        using Plain = std::remove_const_t<T>;
        return std::static_pointer_cast<Plain>(readErased(provider.name, provider.autoDispose, [&provider](ProviderRef &ref) {
            return std::shared_ptr<void>(std::const_pointer_cast<Plain>(provider.build(ref)));
        }));
    }

    // Listens to a provider: an auto-disposed one stays while the subscription is held. Read it
    // with `read`; `providerChanged` tells when its value was replaced.
    template<typename T>
    ProviderSubscription listen(const Provider<T> &provider)
    {
        ++_entries[provider.name].listeners;
        return ProviderSubscription(this, provider.name);
    }

    // Drops the provider's value and everything that watches it; the next read builds it again.
    void invalidate(const QString &name);

    bool isBuilt(const QString &name) const;
    int listeners(const QString &name) const;
    // How often the provider was built in this container.
    int buildCount(const QString &name) const;

signals:
    // The provider's value was dropped; watchers read it again.
    void providerChanged(const QString &name);

private:
    friend class ProviderRef;
    friend class ProviderSubscription;
    using ErasedBuild = std::function<std::shared_ptr<void>(ProviderRef &)>;

    struct Edge {
        QString dependent;
        // Tells whether the selected part changed since the dependent took it; empty for a plain
        // watch, which always counts as a change.
        std::function<bool()> selectionChanged;
    };
    struct Entry {
        std::shared_ptr<void> value;
        std::exception_ptr error;
        bool built = false;
        bool fixed = false;
        bool building = false;
        bool autoDispose = false;
        int builds = 0;
        int listeners = 0;
        std::vector<Edge> dependents;
        QStringList sources;
        std::vector<QMetaObject::Connection> hooks;
        std::vector<std::function<void()>> disposers;
    };

    std::shared_ptr<void> readErased(const QString &name, bool autoDispose, const ErasedBuild &build);
    void addEdge(const QString &source, Edge edge);
    void drop(Entry &entry, const QString &name);
    void release(const QString &name);
    // Drops an auto-disposed provider that nothing listens to or watches.
    void disposeIfUnused(const QString &name);

    QHash<QString, Entry> _entries;
    QStringList _creationOrder;
};

template<typename T>
std::shared_ptr<T> ProviderRef::watch(const Provider<T> &provider)
{
    auto value = _container.read(provider);
    _container.addEdge(provider.name, {_name, {}});
    return value;
}

template<typename T>
std::shared_ptr<T> ProviderRef::read(const Provider<T> &provider)
{
    return _container.read(provider);
}

template<typename T, typename Selector>
auto ProviderRef::select(const Provider<T> &provider, Selector selector) -> std::invoke_result_t<Selector, const T &>
{
    using S = std::invoke_result_t<Selector, const T &>;
    auto value = _container.read(provider);
    S selected = selector(*value);
    Providers *container = &_container;
    _container.addEdge(provider.name,
                       {_name, [container, provider, selector, selected]() {
                            return !(selector(*container->read(provider)) == selected);
                        }});
    return selected;
}

template<typename Sender, typename Signal>
void ProviderRef::rebuildOn(const Sender *sender, Signal signal)
{
    rebuildOn(sender, signal, [] { return true; });
}

template<typename Sender, typename Signal, typename Condition>
void ProviderRef::rebuildOn(const Sender *sender, Signal signal, Condition when)
{
    Providers *container = &_container;
    const QString name = _name;
    _container._entries[_name].hooks.push_back(QObject::connect(sender, signal, container, [container, name, when]() {
        if (when())
            container->invalidate(name);
    }));
}

} // namespace quorvale
