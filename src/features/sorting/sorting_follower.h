#pragma once

#include "app/providers/collection_providers.h"
#include "app/providers/providers.h"

#include <QMetaObject>

#include <functional>
#include <memory>

namespace quorvale {

class Providers;
class SortingRepository;

// What the sorting screens follow of a running application: its sorting repository, the sorting
// snapshot and the engine built for the snapshot's value, held while the screen is bound.
class SortingFollower {
public:
    SortingFollower() = default;
    ~SortingFollower();
    SortingFollower(const SortingFollower &) = delete;
    SortingFollower &operator=(const SortingFollower &) = delete;

    // Lets go of what was followed and follows the container's snapshot (none: nothing). `changed`
    // runs on `receiver`'s thread after every new snapshot value, queued: the engine provider is
    // dropped by the same signal and built anew on the next read.
    void bind(Providers *providers, QObject *receiver, std::function<void()> changed);

    const std::shared_ptr<SortingRepository> &repository() const { return _repository; }
    SortingSnapshotStream *stream() const { return _snapshot.get(); }
    // The snapshot's current value, or null while loading, after a failure and without a container.
    const SortingSnapshot *snapshot() const;
    // The engine for the current snapshot, or null.
    std::shared_ptr<const SortingEngine> engine() const;

private:
    Providers *_container = nullptr;
    std::shared_ptr<SortingRepository> _repository;
    std::shared_ptr<SortingSnapshotStream> _snapshot;
    ProviderSubscription _snapshotHold;
    ProviderSubscription _engineHold;
    QMetaObject::Connection _connection;
};

} // namespace quorvale
