#pragma once

#include "data/db/sql_row.h"
#include "data/repositories/collection_query.h"
#include "data/repositories/live_stream.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quorvale {

class DatabaseConnection;

// One list of the collection browser kept between emissions of its stream. After a write that
// touched a few rows, only the entries those rows can affect are read again and merged into the
// list by its sort columns, instead of reading the whole collection: the result is the same as a
// full read. Everything else (the first load, changes of compartments or shelves, changes whose
// rows are not known, large writes, lists restricted to ids) reads everything. A list with a limit
// is kept whole and shown cut.
// Used by one stream's loads, which never overlap; on the database thread.
class CollectionListState {
public:
    // Past this many entries to read again, a full read is as quick.
    static constexpr qsizetype kMostRefreshed = 2000;

    explicit CollectionListState(CollectionQuery query);

    QList<CollectionItem> refresh(DatabaseConnection &c, const StreamChanges &changes);
    // How the latest refresh was done: for tests and measurements.
    bool lastWasPartial() const { return _lastWasPartial; }

    // Editions whose entries a write can have changed, or none when it cannot be told (then
    // everything is read again). Exposed for tests.
    static std::optional<QSet<QString>> affectedEditions(DatabaseConnection &c, const StreamChanges &changes);

private:
    // A sort column's value, ordered as SQLite orders values: NULL, numbers, texts (by bytes).
    using SortValue = std::variant<std::monostate, qint64, double, QByteArray>;
    struct SortKey {
        std::vector<SortValue> values;
        QByteArray editionId;
    };

    QList<CollectionItem> readAll(DatabaseConnection &c);
    QList<CollectionItem> readSome(DatabaseConnection &c, const QSet<QString> &editions);
    SortKey keyOf(const SqlRow &row) const;
    bool before(const SortKey &a, const SortKey &b) const;
    static int compareValues(const SortValue &a, const SortValue &b);
    bool follows() const;
    QList<CollectionItem> shown() const;

    CollectionQuery _query;
    QStringList _sortColumns; // their names in the statement
    bool _descending = false;
    bool _loaded = false;
    bool _lastWasPartial = false;
    QList<CollectionItem> _items;
    std::vector<SortKey> _keys; // beside _items
};

} // namespace quorvale
