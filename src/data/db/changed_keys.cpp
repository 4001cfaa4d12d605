/*
 * Gathers column values per table without duplicates and keeps a running count for each table
 * beside them, so that size needs no walk over the sets.
 */
#include "data/db/changed_keys.h"

namespace quorvale {

const QSet<QString> &ChangedKeys::values(const QString &table, const QString &column) const
{
    // A shared empty set lets an unknown table or column return a reference without inserting
    // anything.
    static const QSet<QString> none;
    const auto columns = _values.constFind(table);
    if (columns == _values.cend())
        return none;
    const auto found = columns->constFind(column);
    return found == columns->cend() ? none : *found;
}

void ChangedKeys::add(const QString &table, const QString &column, const QString &value)
{
    QSet<QString> &seen = _values[table][column];
    const qsizetype before = seen.size();
    seen.insert(value);
    _sizes[table] += seen.size() - before;
}

void ChangedKeys::merge(const ChangedKeys &other)
{
    if (isEmpty() && _watched.isEmpty()) {
        *this = other;
        return;
    }
    // Values go through add because both sides may hold the same one: {a, b} with {b, c} counts 3,
    // not 4.
    for (auto table = other._values.cbegin(); table != other._values.cend(); ++table) {
        for (auto column = table->cbegin(); column != table->cend(); ++column) {
            for (const QString &value : *column)
                add(table.key(), column.key(), value);
        }
    }
    _watched.unite(other._watched);
    _unknown.unite(other._unknown);
}

} // namespace quorvale
