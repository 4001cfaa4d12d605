/*
 * Binding swaps the followed container: the old connection is cut first, then repository, snapshot
 * and both holds are replaced, and a queued connection reports later values. The snapshot stream
 * stays the one taken at bind, while the engine is read from the container at each call.
 */
#include "features/sorting/sorting_follower.h"

#include "app/providers/providers.h"
#include "app/providers/repository_providers.h"
#include "data/repositories/sorting_snapshot.h"
#include "domain/sorting/sorting_engine.h"

namespace quorvale {

SortingFollower::~SortingFollower()
{
    // The connection's receiver is the screen, not this object, so it would outlive the follower
    // if it were not cut here.
    QObject::disconnect(_connection);
}

void SortingFollower::bind(Providers *providers, QObject *receiver, std::function<void()> changed)
{
    QObject::disconnect(_connection);
    _container = providers;
    _repository = providers ? providers->read(sortingRepositoryProvider) : nullptr;
    _snapshotHold = providers ? providers->listen(sortingSnapshotProvider) : ProviderSubscription();
    _engineHold = providers ? providers->listen(sortingEngineProvider) : ProviderSubscription();
    _snapshot = providers ? providers->read(sortingSnapshotProvider) : nullptr;
    if (_snapshot)
        _connection = QObject::connect(_snapshot.get(), &LiveStreamBase::updated, receiver, std::move(changed),
                                       Qt::QueuedConnection);
}

const SortingSnapshot *SortingFollower::snapshot() const
{
    return _snapshot && _snapshot->value() ? &*_snapshot->value() : nullptr;
}

std::shared_ptr<const SortingEngine> SortingFollower::engine() const
{
    return _container ? _container->read(sortingEngineProvider) : nullptr;
}

} // namespace quorvale
