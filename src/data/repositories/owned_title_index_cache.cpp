#include "data/repositories/owned_title_index_cache.h"

namespace quorvale {

std::shared_ptr<const QList<TitleIndexEntry>> OwnedTitleIndexCache::of(DatabaseConnection &c)
{
    return c.derived<OwnedTitleIndexCache>().kept(c, OwnershipLookups::ownedTitleIndex);
}

QHash<QString, QStringList> OwnedTitleIndexCache::followedColumns() const
{
    // Every column OwnershipLookups::ownedTitleIndex reads, in its joins and conditions as well as
    // its results.
    static const QHash<QString, QStringList> columns{
        {QStringLiteral("editions"), {"id", "release_id", "deleted"}},
        {QStringLiteral("releases"), {"id", "artist_norm", "title_norm", "deleted"}},
        {QStringLiteral("copies"), {"id", "edition_id", "deleted"}},
    };
    return columns;
}

} // namespace quorvale
