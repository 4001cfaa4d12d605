#pragma once

#include "services/catalog/catalog_run.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace quorvale {

class CatalogService;
class CollectionRepository;

// One edition to price.
struct MarketCandidate {
    QString editionId{};
    QString title{};
    QString artistDisplay{};

    bool operator==(const MarketCandidate &) const = default;
};

// Fetches and keeps the Discogs market prices of many editions in one cancellable run. The
// progress counts priced editions as enriched and the others as not found.
class MarketPriceService {
public:
    MarketPriceService(std::shared_ptr<CatalogService> catalog, std::shared_ptr<CollectionRepository> repository);

    // A configured Discogs client is there to ask.
    bool available() const;
    QCoro::Task<BulkRefreshResult> run(CancelTest cancelled, QList<MarketCandidate> candidates, ProgressCallback progress);

private:
    QCoro::Task<ItemOutcome> price(QString editionId);
    QCoro::Task<ItemOutcome> stampCheck(QString editionId);

    std::shared_ptr<CatalogService> _catalog;
    std::shared_ptr<CollectionRepository> _repository;
};

} // namespace quorvale
