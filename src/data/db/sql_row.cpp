#include "data/db/sql_row.h"

namespace quorvale {

SqlColumnNames::SqlColumnNames(QStringList names) : _names(std::move(names))
{
    _index.reserve(_names.size());
    // The first of two equal labels wins, as SQLite's own lookup by name does.
    for (int i = int(_names.size()) - 1; i >= 0; --i)
        _index.insert(_names.at(i), i);
}

QVariant SqlRow::value(const QString &name) const
{
    const int index = _columns ? _columns->indexOf(name) : -1;
    return index < 0 ? QVariant() : _values.at(index);
}

QVariantMap SqlRow::toMap() const
{
    QVariantMap map;
    if (!_columns)
        return map;
    for (int i = 0; i < _values.size(); ++i)
        map.insert(_columns->names().at(i), _values.at(i));
    return map;
}

} // namespace quorvale
