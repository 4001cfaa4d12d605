/*
 * Keeps the cover features of owned editions in memory beside a database connection, so that a
 * scan need not query them afresh. The cache object is fetched from the connection and given the
 * reader that turns rows into features; the columns it follows tie the kept list to the tables
 * behind it.
 */
#include "services/scan/cover_feature_cache.h"

#include "data/db/database_connection.h"
#include "services/scan/collection_matcher.h"

namespace quorvale {

namespace {

CoverFeatures readCoverFeatures(DatabaseConnection &c)
{
    CoverFeatures read;
    const SqlRows rows = c.select(CollectionMatcher::coverFeaturesSql());
    read.reserve(size_t(rows.size()));
    for (const SqlRow &row : rows) {
        CoverFeature feature;
        feature.editionId = row.at(0).toString();
        const QVariant dhash = row.at(1);
        // A NULL converts to 0 or to an empty array, so the flag is what tells a missing value
        // from a stored 0.
        feature.hasDhash = !dhash.isNull();
        feature.dhash = dhash.toLongLong();
        const QVariant print = row.at(2);
        feature.hasPrint = !print.isNull();
        feature.print = print.toByteArray();
        const QVariant revision = row.at(3);
        feature.hasRevision = !revision.isNull();
        feature.revision = revision.toLongLong();
        read.push_back(std::move(feature));
    }
    return read;
}

} // namespace

std::shared_ptr<const CoverFeatures> CoverFeatureCache::of(DatabaseConnection &c)
{
    return c.derived<CoverFeatureCache>().kept(c, readCoverFeatures);
}

QHash<QString, QStringList> CoverFeatureCache::followedColumns() const
{
    // Every column the query reads, in its joins and conditions as well as its results.
    static const QHash<QString, QStringList> columns{
        {QStringLiteral("images"), {"id", "owner_id", "kind", "hash", "deleted"}},
        {QStringLiteral("image_features"), {"hash", "dhash", "feature_print", "feature_revision"}},
        {QStringLiteral("editions"), {"id", "release_id", "deleted"}},
        {QStringLiteral("copies"), {"id", "edition_id", "deleted"}},
    };
    return columns;
}

} // namespace quorvale
