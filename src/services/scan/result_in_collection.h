#pragma once

#include "data/repositories/ownership_lookups.h"
#include "services/scan/collection_matcher.h"

#include <QCoroTask>
#include <QHash>

#include <memory>
#include <optional>

namespace quorvale {

class CollectionRepository;

// What the collection says about one identification result: which of its candidates are owned
// and, once the result is complete, the owned editions it points to.
struct ResultInCollection {
    QHash<QString, Ownership> ownership;
    std::optional<QList<LocalMatch>> matches; // complete results only
};

QCoro::Task<ResultInCollection> lookUpInCollection(IdentificationResult result, ScanEvidence evidence,
                                                   std::shared_ptr<CollectionRepository> collection,
                                                   std::shared_ptr<CollectionMatcher> matcher);

} // namespace quorvale
