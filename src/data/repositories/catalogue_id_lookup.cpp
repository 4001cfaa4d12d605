/*
 * Answers lookups from sets of live row ids, grouped by column and then by a typed text key of the
 * value. Callers get the object through of(), which reloads the sets when they were dropped or the
 * database changed elsewhere; find() itself does not check this, so it relies on a lookup freshly
 * obtained there. Both load() and rowChanged() feed note(), the one place that adds and removes
 * ids.
 */
#include "data/repositories/catalogue_id_lookup.h"

#include "data/db/database_connection.h"
#include "data/db/string_list_converter.h"
#include "data/db/tables.h"

#include <stdexcept>

namespace quorvale {

namespace {

// Per table: the id, the deleted flag, then the looked-up columns.
const QHash<QString, QStringList> &followed()
{
    static const QHash<QString, QStringList> columns{
        {ReleasesTable::name(), {"id", "deleted", "discogs_master_id", "mb_release_group_id"}},
        {ArtistsTable::name(), {"id", "deleted", "discogs_id", "mbid"}},
    };
    return columns;
}

// note() reads the id and the deleted flag by position, 0 and 1, so the column lists above must
// keep both in front.
constexpr qsizetype kFirstLookedUp = 2;

// Values compare as SQLite compares a stored value with a bound one: numbers by value, text by text.
QString valueKey(const QVariant &value)
{
    // The prefix keeps types apart: the number 5 becomes "n:5" and the text "5" becomes "t:5". A
    // double 5.0 also gives "n:5" and so finds the integer.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return QStringLiteral("n:") + QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QStringLiteral("n:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("b:") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        return QStringLiteral("t:") + value.toString();
    }
}

QString slot(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column;
}

} // namespace

CatalogueIdLookup &CatalogueIdLookup::of(DatabaseConnection &c)
{
    CatalogueIdLookup &lookup = c.derived<CatalogueIdLookup>();
    // The version check stands first so that it runs even when nothing is loaded; _dataVersion is
    // handed over here and nowhere else in this class.
    if (c.changedElsewhere(lookup._dataVersion) || !lookup._loaded)
        lookup.load(c);
    return lookup;
}

QHash<QString, QStringList> CatalogueIdLookup::followedColumns() const
{
    return followed();
}

void CatalogueIdLookup::load(DatabaseConnection &c)
{
    _ids.clear();
    for (auto table = followed().cbegin(); table != followed().cend(); ++table) {
        // The names come from the fixed table above, never from outside.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0").arg(table.value().join(u", "), table.key());
        for (const SqlRow &row : c.select(sql))
            note(table.key(), row.values(), true);
    }
    _loaded = true;
}

void CatalogueIdLookup::rowChanged(const QString &table, const QVariantList *before, const QVariantList *after)
{
    if (!_loaded)
        return;
    // The old values go before the new ones are added. A change from 5 to 7 takes the id out of
    // "n:5" and puts it under "n:7"; when the row becomes deleted, note() ignores the new state
    // and only the removal remains.
    if (before)
        note(table, *before, false);
    if (after)
        note(table, *after, true);
}

void CatalogueIdLookup::note(const QString &table, const QVariantList &row, bool add)
{
    if (row.at(1).toLongLong() != 0) // deleted rows are never found
        return;
    const QString id = row.at(0).toString();
    const QStringList &columns = followed()[table];
    for (qsizetype i = kFirstLookedUp; i < columns.size(); ++i) {
        // In SQL, NULL equals nothing, so it gets no key.
        if (row.at(i).isNull())
            continue;
        QHash<QString, QSet<QString>> &values = _ids[slot(table, columns.at(i))];
        const QString key = valueKey(row.at(i));
        if (add) {
            values[key].insert(id);
        } else if (auto found = values.find(key); found != values.end()) {
            found->remove(id);
            // Dropping emptied sets keeps values no row holds any more from piling up.
            if (found->isEmpty())
                values.erase(found);
        }
    }
}

std::optional<QString> CatalogueIdLookup::find(DatabaseConnection &c, const QString &table, const QString &column,
                                               const QVariant &value)
{
    // The id and deleted columns are cut off first, so asking for them throws too, as does a table
    // not followed here.
    if (!followed().value(table).mid(kFirstLookedUp).contains(column))
        throw std::invalid_argument(("No lookup by " + table + "." + column).toStdString());
    const QSet<QString> ids = _ids.value(slot(table, column)).value(valueKey(value));
    if (ids.size() <= 1)
        return ids.isEmpty() ? std::nullopt : std::optional<QString>(*ids.cbegin());
    // Several rows share the value: the first in table order, as a read of the table finds it.
    const QVariant first = c.selectValue(
        QStringLiteral("SELECT id FROM %1 WHERE id IN (SELECT value FROM json_each(?)) ORDER BY rowid LIMIT 1").arg(table),
        {StringListConverter::toSql(ids.values())});
    return first.isNull() ? std::nullopt : std::optional<QString>(first.toString());
}

} // namespace quorvale
