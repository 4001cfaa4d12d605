#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace quorvale {

// What one committed write (or several, merged) did to chosen columns of watched tables: the
// values those columns held in every changed row, before and after the change. A reader that
// knows which rows its result depends on can then refresh only those. A table counts as known
// only when every change of it was seen; anything else (a table nobody asked to watch, a notice
// given by hand for writes made elsewhere, a write too large to be worth listing) is unknown, and
// the reader has to assume that anything in it may have changed.
class ChangedKeys {
public:
    // The values seen in table.column; empty when no changed row held one.
    const QSet<QString> &values(const QString &table, const QString &column) const;
    // Whether every change of the table is in values().
    bool knows(const QString &table) const { return _watched.contains(table) && !_unknown.contains(table); }

    void watch(const QString &table) { _watched.insert(table); }
    void add(const QString &table, const QString &column, const QString &value);
    void markUnknown(const QString &table) { _unknown.insert(table); }
    // The number of values gathered for the table, over all its columns.
    qsizetype size(const QString &table) const { return _sizes.value(table); }
    // Both writes together: a table stays known only where both knew it or only one touched it.
    void merge(const ChangedKeys &other);
    bool isEmpty() const { return _values.isEmpty() && _unknown.isEmpty(); }

private:
    QHash<QString, QHash<QString, QSet<QString>>> _values; // table → column → values
    QHash<QString, qsizetype> _sizes;
    QSet<QString> _watched;
    QSet<QString> _unknown;
};

} // namespace quorvale
