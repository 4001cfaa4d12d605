/*
 * Keeps one collection list in memory and brings it up to date after database changes, re-reading
 * just the entries a change can reach where that is possible. A refresh first works out the
 * reachable editions from the changed keys, then either reads those and merges them into the kept
 * list, or reads the whole list again. Items and sort keys are held in two parallel sequences in
 * the list's order, and the merge relies on the key comparison agreeing with the statement's ORDER
 * BY. The loaded flag is down while either read runs, so one that ends early leads to a full read
 * next time.
 */
#include "data/repositories/collection_list_state.h"

#include "core/three_way.h"
#include "data/db/database_connection.h"
#include "data/db/tables.h"
#include "data/repositories/collection_list_sql.h"

#include <algorithm>
#include <numeric>

namespace quorvale {

namespace {

const QString kId = QStringLiteral("id");

} // namespace

CollectionListState::CollectionListState(CollectionQuery query)
    : _query(std::move(query))
    , _descending(CollectionListSql::sortsDescending(_query))
{
    // The names are the aliases the statement gives its sort terms, sort_key_1 first, so keyOf can
    // find them in each row.
    for (int i = 0; i < CollectionListSql::sortColumnCount(_query); ++i)
        _sortColumns.append(CollectionListSql::sortColumn(i));
}

bool CollectionListState::follows() const
{
    // Lists of ids are short, and re-sorted by the ids' order after the read.
    return !_query.ids;
}

QList<CollectionItem> CollectionListState::shown() const
{
    // The whole list is kept, so that entries past a limit move up when earlier ones go.
    const std::optional<int> limit = CollectionListSql::limitOf(_query);
    // With a limit of 100 and 130 kept entries the first 100 are returned; a negative limit counts
    // as 0 and gives an empty list.
    return limit && *limit < _items.size() ? _items.first(std::max(*limit, 0)) : _items;
}

// Returns nullopt when the changes can't be narrowed to editions, which makes refresh read
// everything. An empty set is different: nothing in the list is reached.
std::optional<QSet<QString>> CollectionListState::affectedEditions(DatabaseConnection &c, const StreamChanges &changes)
{
    for (const QString &table : CollectionListSql::tables()) {
        if (!changes.tables.contains(table))
            continue;
        const bool keyed = std::any_of(CollectionListSql::keyColumns().cbegin(), CollectionListSql::keyColumns().cend(),
                                       [&](const auto &entry) { return entry.first == table; });
        if (!keyed || !changes.keys.knows(table))
            return std::nullopt;
    }
    const ChangedKeys &keys = changes.keys;
    // An image's owner is an edition or a release; either way it is named here.
    QSet<QString> editions = keys.values(EditionsTable::name(), kId);
    editions.unite(keys.values(CopiesTable::name(), QStringLiteral("edition_id")));
    // The owner id goes into both sets because its kind isn't known here; in the wrong set it
    // matches no row. One changed image therefore counts twice towards the limit below.
    editions.unite(keys.values(ImagesTable::name(), QStringLiteral("owner_id")));
    QSet<QString> releases = keys.values(ReleasesTable::name(), kId);
    releases.unite(keys.values(EditionsTable::name(), QStringLiteral("release_id")));
    releases.unite(keys.values(ImagesTable::name(), QStringLiteral("owner_id")));
    if (editions.size() + releases.size() > kMostRefreshed)
        return std::nullopt;
    // An entry counts the editions of its release that have copies, so a change of one edition
    // reaches every edition of the same release.
    releases.unite(c.selectTexts(
        QStringLiteral("SELECT release_id FROM editions WHERE id IN (SELECT value FROM json_each(?))"), editions));
    // Must follow the step above, which adds the releases of the named editions: a changed copy in
    // a release of three editions then yields all three ids.
    editions.unite(c.selectTexts(
        QStringLiteral("SELECT id FROM editions WHERE release_id IN (SELECT value FROM json_each(?))"), releases));
    return editions;
}

QList<CollectionItem> CollectionListState::refresh(DatabaseConnection &c, const StreamChanges &changes)
{
    _lastWasPartial = false;
    if (_loaded && !changes.initial && follows()) {
        const std::optional<QSet<QString>> affected = affectedEditions(c, changes);
        // Checked again because the set may have grown past the limit once whole releases were
        // added.
        if (affected && affected->size() <= kMostRefreshed) {
            _lastWasPartial = true;
            return readSome(c, *affected);
        }
    }
    return readAll(c);
}

QList<CollectionItem> CollectionListState::readAll(DatabaseConnection &c)
{
    // Whatever happens next starts from scratch unless this read completes.
    _loaded = false;
    const BoundSql statement = CollectionListSql::build(_query, !follows());
    const SqlRows rows = c.select(statement.sql, statement.args);
    QList<CollectionItem> items = CollectionListSql::items(rows, _query);
    // A list of ids is returned without being kept, and the loaded flag stays false, so each
    // refresh reads it afresh.
    if (!follows())
        return items;
    _keys.clear();
    _keys.reserve(std::size_t(rows.size()));
    for (const SqlRow &row : rows)
        _keys.push_back(keyOf(row));
    _items = std::move(items);
    _loaded = true;
    return shown();
}

QList<CollectionItem> CollectionListState::readSome(DatabaseConnection &c, const QSet<QString> &editions)
{
    // The merge below moves keys out of the kept list, which is unusable until both sequences are
    // replaced.
    _loaded = false;
    QList<CollectionItem> fresh;
    std::vector<SortKey> freshKeys;
    if (!editions.isEmpty()) {
        CollectionQuery some = _query;
        // The query's other conditions still apply, so an edition that was deleted or no longer
        // fits the view returns no row. The limit is left off because entries beyond it are kept
        // too.
        some.ids = QStringList(editions.cbegin(), editions.cend());
        const BoundSql statement = CollectionListSql::build(some, false);
        const SqlRows rows = c.select(statement.sql, statement.args);
        QHash<QString, std::optional<QString>> labels;
        for (const SqlRow &row : rows) {
            fresh.append(CollectionListSql::mapItem(row, labels));
            freshKeys.push_back(keyOf(row));
        }
    }
    // Positions are sorted instead of the rows, so each fresh item stays paired with its key.
    std::vector<qsizetype> order(freshKeys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return before(freshKeys[a], freshKeys[b]); });

    // One pass over the kept entries and the fresh ones, both in order.
    QList<CollectionItem> items;
    std::vector<SortKey> keys;
    items.reserve(_items.size() + fresh.size());
    keys.reserve(_keys.size() + freshKeys.size());
    auto next = order.cbegin();
    for (qsizetype i = 0; i < _items.size(); ++i) {
        // Drops the old entry of every reached edition, whether or not a fresh one replaces it.
        // With years 1970, 1980 and 1990 ascending, if the 1980 entry becomes 1995 it is skipped
        // here and appended after the loop.
        if (editions.contains(_items.at(i).editionId))
            continue;
        for (; next != order.cend() && before(freshKeys[std::size_t(*next)], _keys[std::size_t(i)]); ++next) {
            items.append(fresh.at(*next));
            keys.push_back(std::move(freshKeys[std::size_t(*next)]));
        }
        items.append(_items.at(i));
        keys.push_back(std::move(_keys[std::size_t(i)]));
    }
    for (; next != order.cend(); ++next) {
        items.append(fresh.at(*next));
        keys.push_back(std::move(freshKeys[std::size_t(*next)]));
    }
    _items = std::move(items);
    _keys = std::move(keys);
    _loaded = true;
    return shown();
}

CollectionListState::SortKey CollectionListState::keyOf(const SqlRow &row) const
{
    SortKey key;
    key.values.reserve(std::size_t(_sortColumns.size()));
    for (const QString &column : _sortColumns) {
        const QVariant value = row.value(column);
        if (value.isNull())
            key.values.emplace_back(std::monostate());
        else if (value.typeId() == QMetaType::LongLong)
            key.values.emplace_back(value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            key.values.emplace_back(value.toDouble());
        else if (value.typeId() == QMetaType::QByteArray)
            key.values.emplace_back(value.toByteArray()); // blobs: these columns never hold one
        else
            key.values.emplace_back(value.toString().toUtf8());
    }
    static const QString editionId = QStringLiteral("edition_id");
    key.editionId = row.value(editionId).toString().toUtf8();
    return key;
}

// SQLite's order of values: NULL first, then numbers by value, then texts by their bytes.
int CollectionListState::compareValues(const SortValue &a, const SortValue &b)
{
    // Integers (index 1) and doubles (index 2) share a rank, so 1970 and 1970.5 compare by value.
    const auto rank = [](std::size_t index) { return index == 2 ? 1 : int(index); };
    if (rank(a.index()) != rank(b.index()))
        return threeWay(rank(a.index()), rank(b.index()));
    if (a.index() == 0)
        return 0;
    if (a.index() == 3)
        return threeWay(std::get<3>(a).compare(std::get<3>(b)), 0);
    // Two integers are compared exactly, since a double can't hold every 64-bit value.
    if (a.index() == 1 && b.index() == 1)
        return threeWay(std::get<1>(a), std::get<1>(b));
    const auto number = [](const SortValue &v) { return v.index() == 1 ? double(std::get<1>(v)) : std::get<2>(v); };
    return threeWay(number(a), number(b));
}

bool CollectionListState::before(const SortKey &a, const SortKey &b) const
{
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        int result = compareValues(a.values[i], b.values[i]);
        // Only the first term is reversed, as in the statement, so descending order also puts its
        // NULLs last.
        if (i == 0 && _descending)
            result = -result;
        if (result != 0)
            return result < 0;
    }
    return a.editionId.compare(b.editionId) < 0;
}

} // namespace quorvale
