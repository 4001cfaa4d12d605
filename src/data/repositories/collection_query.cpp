#include "data/repositories/collection_query.h"

namespace quorvale {

namespace {

size_t hashGroups(const QList<QStringList> &groups, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, groups.size());
    for (const QStringList &group : groups)
        seed = combine(seed, qHashRange(group.begin(), group.end()));
    return seed;
}

} // namespace

size_t qHash(const CollectionQuery &query, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, enumIndex(query.view));
    seed = combine(seed, enumIndex(query.sort));
    seed = combine(seed, query.descending);
    seed = combine(seed, query.ids ? qHashRange(query.ids->begin(), query.ids->end()) + 1 : 0);
    seed = combine(seed, query.releaseId.value_or(QString()));
    seed = combine(seed, query.artistNorm.value_or(QString()));
    seed = hashGroups(query.includeGenres, seed);
    seed = hashGroups(query.excludeGenres, seed);
    seed = combine(seed, query.limit.value_or(-1));
    return seed;
}

} // namespace quorvale
