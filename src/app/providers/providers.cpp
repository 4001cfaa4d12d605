/*
 * Builds, caches and drops named values and tracks which was made from which. A read returns the
 * cached value or runs the build, during which `watch` and `select` record an edge on the source
 * and the source's name on the dependent. `invalidate` follows the edges to drop dependents, and
 * `drop` removes them and lets go of auto-disposed sources that nobody uses any more. Dropped
 * values are built again on their next read, which comparing a selection triggers at once.
 */
#include "app/providers/providers.h"

#include <utility>

namespace quorvale {

Providers::Providers(QObject *parent) : QObject(parent) {}

Providers::~Providers()
{
    // Newest first, so nothing outlives what it was made from.
    while (!_creationOrder.isEmpty()) {
        // `drop` can take further names off the list, so the last one is looked up on every pass.
        // When B read A during its build, the list is A, B, and B goes first.
        const QString name = _creationOrder.takeLast();
        auto it = _entries.find(name);
        if (it != _entries.end())
            drop(*it, name);
    }
}

std::shared_ptr<void> Providers::readErased(const QString &name, bool autoDispose, const ErasedBuild &build)
{
    {
        // This reference must not outlive the block: the build may read other providers, which
        // inserts entries and can move this one.
        Entry &entry = _entries[name];
        entry.autoDispose = autoDispose;
        if (entry.built)
            return entry.value;
        // A failed build is remembered: later reads throw the same error without building until
        // the entry is invalidated or disposed of.
        if (entry.error)
            std::rethrow_exception(entry.error);
        // If A reads B and B reads A, the second read of A arrives here while the first is still
        // building.
        if (entry.building)
            throw std::logic_error(("Provider " + name + " depends on itself").toStdString());
        entry.building = true;
    }
    ProviderRef ref(*this, name);
    std::shared_ptr<void> value;
    try {
        value = build(ref);
    } catch (...) {
        Entry &entry = _entries[name];
        entry.building = false;
        entry.error = std::current_exception();
        throw;
    }
    Entry &entry = _entries[name];
    entry.building = false;
    entry.value = value;
    entry.built = true;
    ++entry.builds;
    _creationOrder.append(name);
    return value;
}

void Providers::addEdge(const QString &source, Edge edge)
{
    _entries[edge.dependent].sources.append(source);
    _entries[source].dependents.push_back(std::move(edge));
}

void Providers::drop(Entry &entry, const QString &name)
{
    for (const auto &hook : entry.hooks)
        QObject::disconnect(hook);
    entry.hooks.clear();
    // Disposers run last registered first, and before the container releases the value they belong
    // to.
    auto disposers = std::move(entry.disposers);
    entry.disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it)
        (*it)();
    for (const QString &source : std::as_const(entry.sources)) {
        auto found = _entries.find(source);
        if (found == _entries.end())
            continue;
        auto &edges = found->dependents;
        edges.erase(std::remove_if(edges.begin(), edges.end(), [&](const Edge &e) { return e.dependent == name; }),
                    edges.end());
    }
    const QStringList sources = std::exchange(entry.sources, {});
    entry.value.reset();
    entry.built = false;
    _creationOrder.removeAll(name);
    // What only this one watched goes with it. (Entries are never removed from the table, so the
    // reference above stays valid through the recursion.)
    for (const QString &source : sources)
        disposeIfUnused(source);
}

void Providers::disposeIfUnused(const QString &name)
{
    // A value still being built is spared, because `watch` adds its edge only after the read has
    // returned.
    auto it = _entries.find(name);
    if (it == _entries.end() || !it->autoDispose || it->fixed || it->listeners > 0 || !it->dependents.empty()
        || it->building || (!it->built && !it->error))
        return;
    it->error = nullptr;
    drop(*it, name);
}

void Providers::release(const QString &name)
{
    auto it = _entries.find(name);
    if (it == _entries.end() || it->listeners == 0)
        return;
    --it->listeners;
    disposeIfUnused(name);
}

int Providers::listeners(const QString &name) const
{
    auto it = _entries.constFind(name);
    return it == _entries.constEnd() ? 0 : it->listeners;
}

ProviderSubscription::ProviderSubscription(Providers *container, QString name)
    : _container(container), _name(std::move(name))
{
}

ProviderSubscription::~ProviderSubscription()
{
    release();
}

// Emptying the other side keeps its destructor from counting the same listener down twice.
ProviderSubscription::ProviderSubscription(ProviderSubscription &&other) noexcept
    : _container(std::exchange(other._container, nullptr)), _name(std::move(other._name))
{
}

ProviderSubscription &ProviderSubscription::operator=(ProviderSubscription &&other) noexcept
{
    if (this != &other) {
        release();
        _container = std::exchange(other._container, nullptr);
        _name = std::move(other._name);
    }
    return *this;
}

void ProviderSubscription::release()
{
    if (Providers *container = std::exchange(_container, nullptr))
        container->release(_name);
}

void Providers::invalidate(const QString &name)
{
    auto it = _entries.find(name);
    if (it == _entries.end() || it->fixed || (!it->built && !it->error))
        return;
    // A copy, because the recursion and the clearing below change the entry's own list.
    const std::vector<Edge> edges = it->dependents;
    // Whatever watches this value goes first: it may hold on to it.
    for (const Edge &edge : edges)
        if (!edge.selectionChanged)
            invalidate(edge.dependent);
    it = _entries.find(name);
    it->dependents.clear();
    it->error = nullptr;
    drop(*it, name);
    emit providerChanged(name);
    // Selections are compared against the new value; unchanged ones keep watching it.
    for (const Edge &edge : edges) {
        if (!edge.selectionChanged || !isBuilt(edge.dependent))
            continue;
        bool changed = true;
        try {
            // Reads the source again, which builds its new value here. If the selected part was 3
            // and is 3 again, the dependent keeps its value and its edge is put back, since the
            // list was cleared above.
            changed = edge.selectionChanged();
        } catch (...) {
            // A selection that cannot be read counts as changed: the dependent is built again and
            // meets the failure itself, where it is reported.
        }
        if (changed)
            invalidate(edge.dependent);
        else
            _entries[name].dependents.push_back(edge);
    }
}

bool Providers::isBuilt(const QString &name) const
{
    auto it = _entries.constFind(name);
    return it != _entries.constEnd() && it->built;
}

int Providers::buildCount(const QString &name) const
{
    auto it = _entries.constFind(name);
    return it == _entries.constEnd() ? 0 : it->builds;
}

void ProviderRef::onDispose(std::function<void()> action)
{
    _container._entries[_name].disposers.push_back(std::move(action));
}

} // namespace quorvale
