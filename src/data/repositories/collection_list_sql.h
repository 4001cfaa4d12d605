#pragma once

#include "data/db/sql_row.h"
#include "data/repositories/collection_query.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

namespace quorvale {

// An SQL statement with its values, bound in placeholder order.
struct BoundSql {
    QString sql;
    QVariantList args;
};

// The one statement behind every view of the collection browser, and the reading of its rows.
class CollectionListSql {
public:
    static BoundSql build(const CollectionQuery &query);
    // The tables the statement reads; a change of any of them re-runs it.
    static const QSet<QString> &tables();
    static CollectionItem mapItem(const SqlRow &row);
    // The same with a cache of place labels by place text, shared by the rows of one emission.
    static CollectionItem mapItem(const SqlRow &row, QHash<QString, std::optional<QString>> &labels);
    // The rows of one emission: mapped, and search hits kept in ranking order under the default
    // sort (ids with at least two entries and sort artist).
    static QList<CollectionItem> items(const SqlRows &rows, const CollectionQuery &query);
};

} // namespace quorvale
