#pragma once

#include "data/db/sql_row.h"
#include "data/repositories/collection_query.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

namespace quorvale {

// An SQL statement with its values, bound in placeholder order.
struct BoundSql {
    QString sql;
    QVariantList args;
};

// The one statement behind every view of the collection browser, and the reading of its rows.
// Streams list from the entries kept beside the connection (CollectionEntries), which order and
// filter exactly as this statement does; one-off reads run the statement.
class CollectionListSql {
public:
    // Without the limit when withLimit is false: the whole list, for keeping it in step.
    static BoundSql build(const CollectionQuery &query, bool withLimit = true);
    // The edition ids of the query's first `count` entries (at most its limit), in its order. With
    // `candidates`, only that many entries in the list's order are asked whether they have a live
    // copy: fewer ids than asked then means too few of them had one, and the statement without
    // candidates gives the page.
    static BoundSql buildPage(const CollectionQuery &query, int count, std::optional<int> candidates = std::nullopt);
    // Whether the query's first page is found sooner among candidates: an order with no index to
    // walk, in a view that counts no copies.
    static bool pagesFromCandidates(const CollectionQuery &query);
    // The most entries the query shows: its limit, else 100 for the view of recent additions.
    static std::optional<int> limitOf(const CollectionQuery &query);
    // The tables the statement reads; a change of any of them re-runs it.
    static const QSet<QString> &tables();
    // The order the list is sorted in: the view of recent additions always by the latest addition.
    static CollectionSort sortOf(const CollectionQuery &query);
    // Whether the first sort term descends (the others, and the edition id after them, always
    // ascend).
    static bool sortsDescending(const CollectionQuery &query);
    static CollectionItem mapItem(const SqlRow &row);
    // The same with a cache of place labels by place text, shared by the rows of one emission.
    static CollectionItem mapItem(const SqlRow &row, QHash<QString, std::optional<QString>> &labels);
    // The rows of one emission: mapped, and search hits kept in ranking order under the default
    // sort (ids with at least two entries and sort artist).
    static QList<CollectionItem> items(const SqlRows &rows, const CollectionQuery &query);
    // A list in the query's order put into the order of its search hits, where that applies.
    static QList<CollectionItem> inHitOrder(QList<CollectionItem> items, const CollectionQuery &query);
};

} // namespace quorvale
