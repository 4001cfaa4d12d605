/*
 * Asks the collection which candidates of a result are owned and, once that result is complete,
 * has the matcher look again with both evidence and result.
 */
#include "services/scan/result_in_collection.h"

#include "data/repositories/collection_repository.h"

namespace quorvale {

QCoro::Task<ResultInCollection> lookUpInCollection(IdentificationResult result, ScanEvidence evidence,
                                                   std::shared_ptr<CollectionRepository> collection,
                                                   std::shared_ptr<CollectionMatcher> matcher)
{
    QList<MetadataCandidate> hits;
    for (const IdentifiedCandidate &c : result.candidates)
        hits.append(c.candidate);
    ResultInCollection found;
    auto asking = collection->ownershipOf(hits);
    found.ownership = co_await std::move(asking);
    // Before that `matches` stays without a value, which differs from an empty list of matches.
    if (result.complete) {
        auto matching = matcher->findMatches(evidence, result);
        found.matches = co_await std::move(matching);
    }
    co_return found;
}

} // namespace quorvale
