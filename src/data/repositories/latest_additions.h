#pragma once

#include "data/repositories/collection_query.h"

#include <QStringList>

namespace quorvale {

class DatabaseConnection;

// The editions a list of the latest additions shows, found by walking the copies newest first
// rather than reading the whole collection: such a list is short, and its entries are among the
// first copies met.
class LatestAdditions {
public:
    // Whether the query is such a list: in the added order, newest first, at most `most` entries,
    // no search hits, and no view that counts copies.
    static bool serves(const CollectionQuery &query, int most);
    // The query's edition ids in its order (the list statement's: the latest addition, newest
    // first, then the edition id).
    static QStringList editions(DatabaseConnection &c, const CollectionQuery &query);
};

} // namespace quorvale
