/*
 * Picks the editions worth refreshing, estimates how long they take, and refreshes them through
 * the shared catalogue loop. The loop calls back into refresh for each edition and into
 * markNotFound when an edition fails on its own. Both write the attempt to the repository's log
 * before reporting the outcome.
 */
#include "services/catalog/bulk_refresh_service.h"

#include "data/repositories/collection_repository.h"
#include "services/catalog/catalog_service.h"

#include <QDateTime>

namespace quorvale {
namespace {

// The catalogues' pace in hundredths of a second: every Discogs request waits 1.05 s for the
// limiter; a MusicBrainz lookup takes 1.1 s and each of its Cover Art Archive images about 0.5 s.
constexpr int discogsRequest = 105;
constexpr int musicBrainzLookup = 110;
constexpr int coverArtImage = 50;
constexpr int coversPerEdition = 2;

} // namespace

// An empty clock is replaced by the system time, so _now can be called without a test.
BulkRefreshService::BulkRefreshService(std::shared_ptr<CatalogService> catalog, std::shared_ptr<CollectionRepository> repository,
                                       Clock now)
    : _catalog(std::move(catalog)), _repository(std::move(repository)),
      _now(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

QCoro::Task<QList<RefreshCandidate>> BulkRefreshService::candidates()
{
    auto reading = _repository->refreshCandidates(_catalog->downloadCovers());
    const QList<RefreshCandidate> all = co_await std::move(reading);
    QList<RefreshCandidate> refreshable;
    for (const RefreshCandidate &candidate : all) {
        if (_catalog->canRefresh(candidate.discogsReleaseId, candidate.mbReleaseId))
            refreshable.append(candidate);
    }
    co_return refreshable;
}

int BulkRefreshService::estimateSeconds(const QList<RefreshCandidate> &candidates) const
{
    const bool discogs = _catalog->providerFor(MetadataSource::discogs) != nullptr;
    // Summed in hundredths and rounded once at the end, so fractions of a second are not lost per
    // edition.
    qint64 hundredths = 0;
    for (const RefreshCandidate &candidate : candidates) {
        const int covers = _catalog->downloadCovers() && candidate.missingFront ? coversPerEdition : 0;
        // With a missing front cover, Discogs costs (2 + 1) * 105 = 315 and MusicBrainz 2 * 50 +
        // 110 = 210; both together, 525, round to 5 s. A Discogs id without a Discogs provider
        // counts at the MusicBrainz pace.
        hundredths += candidate.discogsReleaseId && discogs ? (covers + 1) * discogsRequest
                                                            : covers * coverArtImage + musicBrainzLookup;
    }
    return int((hundredths + 50) / 100);
}

// Both steps capture this, so the service must outlive the returned task.
QCoro::Task<BulkRefreshResult> BulkRefreshService::run(CancelTest cancelled, QList<RefreshCandidate> candidates,
                                                       ProgressCallback progress)
{
    CatalogRun::Step step = [this](QString editionId) { return refresh(std::move(editionId)); };
    CatalogRun::Step failed = [this](QString editionId) { return markNotFound(std::move(editionId)); };
    return CatalogRun::each(CatalogRun::itemsOf(candidates), std::move(cancelled), std::move(progress), std::move(step),
                            std::move(failed));
}

QCoro::Task<void> BulkRefreshService::clearHistory()
{
    return _repository->clearRefreshLog();
}

QCoro::Task<ItemOutcome> BulkRefreshService::refresh(QString editionId)
{
    auto refreshing = _catalog->refreshEdition(editionId);
    const QStringList changed = co_await std::move(refreshing);
    // Reached only if the refresh did not throw: an edition interrupted by a lost connection gets
    // no log entry and stays a candidate. A refresh that changed nothing is logged as complete.
    auto noting = _repository->noteRefreshAttempt(editionId, _now(), changed.isEmpty() ? complete : enriched);
    co_await std::move(noting);
    co_return changed.isEmpty() ? ItemOutcome::unchanged : ItemOutcome::gained;
}

QCoro::Task<ItemOutcome> BulkRefreshService::markNotFound(QString editionId)
{
    auto noting = _repository->noteRefreshAttempt(editionId, _now(), notFound);
    co_await std::move(noting);
    co_return ItemOutcome::missed;
}

} // namespace quorvale
