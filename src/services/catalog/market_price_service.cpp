/*
 * Runs the price refresh of CatalogService over a list of editions and turns each answer into an
 * outcome for the progress count. CatalogRun drives the loop and gets two steps, one that asks for
 * the price and one that only stamps the check.
 */
#include "services/catalog/market_price_service.h"

#include "data/repositories/collection_repository.h"
#include "services/catalog/catalog_service.h"

namespace quorvale {

MarketPriceService::MarketPriceService(std::shared_ptr<CatalogService> catalog, std::shared_ptr<CollectionRepository> repository)
    : _catalog(std::move(catalog)), _repository(std::move(repository))
{
}

bool MarketPriceService::available() const
{
    return _catalog->marketSource() != nullptr;
}

QCoro::Task<BulkRefreshResult> MarketPriceService::run(CancelTest cancelled, QList<MarketCandidate> candidates,
                                                       ProgressCallback progress)
{
    // Both steps hold a bare this, so the service must outlive the returned task.
    CatalogRun::Step step = [this](QString editionId) { return price(std::move(editionId)); };
    CatalogRun::Step failed = [this](QString editionId) { return stampCheck(std::move(editionId)); };
    return CatalogRun::each(CatalogRun::itemsOf(candidates), std::move(cancelled), std::move(progress), std::move(step),
                            std::move(failed));
}

QCoro::Task<ItemOutcome> MarketPriceService::price(QString editionId)
{
    auto refreshing = _catalog->refreshMarketPrice(std::move(editionId));
    const std::optional<MarketPrice> price = co_await std::move(refreshing);
    // A price record with neither a price nor a lowest offer counts as missed, the same as no
    // record at all.
    co_return price && (price->price || price->lowest) ? ItemOutcome::gained : ItemOutcome::missed;
}

QCoro::Task<ItemOutcome> MarketPriceService::stampCheck(QString editionId)
{
    // The check happened, even though it found nothing to keep.
    auto stamping = _repository->setMarketPrice(std::move(editionId), std::nullopt);
    co_await std::move(stamping);
    co_return ItemOutcome::missed;
}

} // namespace quorvale
