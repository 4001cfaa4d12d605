#include "data/sync/edition_indexing.h"

#include "data/db/search_indexer.h"

namespace quorvale {

// Binds the hooks to static functions of SearchIndexer, so the result carries no state and does
// not depend on an indexer object.
EditionIndexing EditionIndexing::searchIndex()
{
    return EditionIndexing{
        &SearchIndexer::affectedEditionsOfRowsIn,
        [](DatabaseConnection &connection, const QStringList &editionIds) {
            SearchIndexer::reindexIn(connection, editionIds);
        },
        &SearchIndexer::changesDocuments,
    };
}

} // namespace quorvale
