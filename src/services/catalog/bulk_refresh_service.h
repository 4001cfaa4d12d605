#pragma once

#include "data/repositories/ownership_lookups.h"
#include "services/catalog/catalog_run.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace quorvale {

class CatalogService;
class CollectionRepository;

// Completes the owned editions that are linked to a catalogue but still lack a tracklist (or, with
// covers downloaded, a front cover), one after another, noting every finished attempt in the
// device's refresh log so that an edition is not tried again until that log is cleared.
class BulkRefreshService {
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    BulkRefreshService(std::shared_ptr<CatalogService> catalog, std::shared_ptr<CollectionRepository> repository,
                       Clock now = {});

    // The editions a run would handle, the one owned longest first; only those a set-up
    // catalogue can refresh.
    QCoro::Task<QList<RefreshCandidate>> candidates();
    // How long a run over these takes at the catalogues' pace, in whole seconds.
    int estimateSeconds(const QList<RefreshCandidate> &candidates) const;
    QCoro::Task<BulkRefreshResult> run(CancelTest cancelled, QList<RefreshCandidate> candidates, ProgressCallback progress);
    // Forgets every attempt, so that every edition still lacking something is offered again.
    QCoro::Task<void> clearHistory();

    // The log's results.
    static inline const QString complete = QStringLiteral("complete");
    static inline const QString enriched = QStringLiteral("enriched");
    static inline const QString notFound = QStringLiteral("notFound");

private:
    QCoro::Task<ItemOutcome> refresh(QString editionId);
    QCoro::Task<ItemOutcome> markNotFound(QString editionId);

    std::shared_ptr<CatalogService> _catalog;
    std::shared_ptr<CollectionRepository> _repository;
    Clock _now;
};

} // namespace quorvale
