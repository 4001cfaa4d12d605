/*
 * Builds the SQL that reads and writes synchronised rows, appends change entries and sets field
 * clocks. Fixed statements are made once as static strings, while those that depend on a table and
 * its columns are assembled on request. The cache keeps the assembled row statements under a hash
 * of shape, table and column names. Parameters are bound by position, so the order of columns here
 * and the order of arguments in SyncTransaction must change together.
 */
#include "data/sync/sync_sql.h"

#include "data/db/row_statements.h"

#include <QHashFunctions>

namespace quorvale {

namespace {

// Past this many texts the cache starts over, which bounds it whatever column lists callers use.
constexpr size_t kCachedTexts = 512;

const QString &nameOf(const QString &name)
{
    return name;
}

const QString &nameOf(const std::pair<QString, QVariant> &entry)
{
    return entry.first;
}

// The tail of every statement that sets field clocks: a later write of a column replaces its clock
// whole, so a clock never mixes the stamp of one write with the device or number of another.
QLatin1String replacingClock()
{
    return QLatin1String("ON CONFLICT (entity, row_id, field) DO UPDATE SET hlc = excluded.hlc, "
                             "device = excluded.device, seq = excluded.seq, seen = excluded.seen");
}

} // namespace

QString SyncSql::selectRow(const QString &table, const QStringList &columns)
{
    // An empty list still has to give a valid SELECT, so id stands in; the caller can then tell
    // from the result whether the row exists.
    const QStringList asked = columns.isEmpty() ? QStringList{QStringLiteral("id")} : columns;
    return RowStatements::select(table, asked) + QLatin1String(" WHERE id = ?");
}

QString SyncSql::insertRow(const QString &table, const QStringList &columns)
{
    return RowStatements::insert(table, QStringList{QStringLiteral("id")} + columns);
}

QString SyncSql::updateRow(const QString &table, const QStringList &columns)
{
    return RowStatements::update(table, columns) + QLatin1String(" WHERE id = ?");
}

const QString &SyncSql::appendEntry()
{
    // The entry's seq is not among the columns; writeFields takes it from the rowid of this
    // insert.
    static const QString sql =
        QStringLiteral("INSERT INTO change_log (entity, row_id, fields, hlc, seen) VALUES (?, ?, ?, ?, ?)");
    return sql;
}

const QString &SyncSql::rowClocks()
{
    // applyRemote reads these columns by position, 0 to 4, so their order is part of the contract.
    static const QString sql =
        QStringLiteral("SELECT field, hlc, device, seq, seen FROM field_clocks WHERE entity = ? AND row_id = ?");
    return sql;
}

const QString &SyncSql::setClock()
{
    static const QString sql = QStringLiteral(
        "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) VALUES (?, ?, ?, ?, ?, ?, ?) ")
        + replacingClock();
    return sql;
}

const QString &SyncSql::setClocksOfColumns()
{
    // "WHERE true" keeps ON CONFLICT from being read as a join's ON.
    static const QString sql = QStringLiteral(
        "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
        "SELECT ?1, ?2, field.value, ?3, ?4, ?5, ?6 FROM json_each(?7) AS field WHERE true ")
        + replacingClock();
    return sql;
}

QString SyncSql::selectColumnOfRows(const QString &table, const QString &column)
{
    return QStringLiteral("SELECT id, %1 FROM %2 WHERE id IN (SELECT value FROM json_each(?))")
        .arg(quoteIdentifier(column), quoteIdentifier(table));
}

QString SyncSql::updateColumnOfRows(const QString &table, const QString &column)
{
    // Position 0 of each entry is the row id and position 1 the new value, which ->> returns as a
    // plain SQL value. Both names go into one arg call, so a percent sign inside a name is not
    // taken for a placeholder.
    return QStringLiteral("UPDATE %1 SET %2 = entry.value ->> 1, updated_at = ? FROM json_each(?) AS entry "
                          "WHERE %1.id = entry.value ->> 0")
        .arg(quoteIdentifier(table), quoteIdentifier(column));
}

const QString &SyncSql::appendEntries()
{
    // Reads positions 0, 2 and 3 of the same array that updateColumnOfRows reads. Sorting by the
    // array index makes the entry numbers follow the array, and with it the order in which the
    // stamps were issued.
    static const QString sql = QStringLiteral(
        "INSERT INTO change_log (entity, row_id, fields, hlc, seen) "
        "SELECT ?1, entry.value ->> 0, entry.value ->> 2, entry.value ->> 3, ?2 FROM json_each(?3) AS entry "
        "ORDER BY entry.key");
    return sql;
}

const QString &SyncSql::setClocksOfEntries()
{
    // Every entry in the range is paired with every column of the array: 3 entries and 2 columns
    // set 6 clocks. Stamp, number and seen text are copied from the entry, so the entries must be
    // appended first. The range is also the WHERE that keeps ON CONFLICT from being read as a
    // join's ON.
    static const QString sql = QStringLiteral(
        "INSERT INTO field_clocks (entity, row_id, field, hlc, device, seq, seen) "
        "SELECT log.entity, log.row_id, field.value, log.hlc, ?1, log.seq, log.seen "
        "FROM change_log AS log, json_each(?2) AS field WHERE log.seq BETWEEN ?3 AND ?4 ")
        + replacingClock();
    return sql;
}

QString SyncSqlCache::selectRow(const QString &table, const QStringList &columns)
{
    return text(Shape::Select, table, columns);
}

QString SyncSqlCache::insertRow(const QString &table, const ColumnValues &values)
{
    return text(Shape::Insert, table, values);
}

QString SyncSqlCache::updateRow(const QString &table, const ColumnValues &values)
{
    return text(Shape::Update, table, values);
}

template<typename Names>
QString SyncSqlCache::text(Shape shape, const QString &table, const Names &names)
{
    // Looked up by the names as given, so a hit builds nothing.
    size_t hash = qHashMulti(0, int(shape), table);
    for (const auto &name : names)
        hash = qHashMulti(hash, nameOf(name));
    const auto [first, last] = _entries.equal_range(hash);
    for (auto found = first; found != last; ++found) {
        const Entry &entry = found->second;
        // Different keys can share a hash, so shape, table and names are compared in full. The
        // size check also keeps std::equal from reading past the end of the shorter list.
        if (entry.shape != shape || entry.table != table || entry.columns.size() != names.size())
            continue;
        if (std::equal(entry.columns.cbegin(), entry.columns.cend(), names.cbegin(),
                       [](const QString &kept, const auto &name) { return kept == nameOf(name); }))
            return entry.sql;
    }

    QStringList columns;
    columns.reserve(names.size());
    for (const auto &name : names)
        columns.append(nameOf(name));
    QString sql;
    switch (shape) {
    case Shape::Select:
        sql = SyncSql::selectRow(table, columns);
        break;
    case Shape::Insert:
        sql = SyncSql::insertRow(table, columns);
        break;
    case Shape::Update:
        sql = SyncSql::updateRow(table, columns);
        break;
    }
    // Callers receive copies of the text, so dropping all entries leaves earlier results intact.
    if (_entries.size() >= kCachedTexts)
        _entries.clear();
    _entries.emplace(hash, Entry{shape, table, std::move(columns), sql});
    return sql;
}

} // namespace quorvale
