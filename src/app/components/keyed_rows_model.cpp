/*
 * Stores rows as variants and serves them to views, asking the subclass for fields and keys. Role
 * numbers are `Qt::UserRole` plus the field's index, so `data` gets the index back by subtraction.
 * Updates go through `replaceRows`, which picks the smallest announcement the keys allow.
 */
#include "app/components/keyed_rows_model.h"

#include <utility>

namespace quorvale {

KeyedRowsModel::KeyedRowsModel(QList<QByteArray> roles, QObject *parent) : QAbstractListModel(parent)
{
    for (int i = 0; i < roles.size(); ++i)
        _roles.insert(Qt::UserRole + i, roles.at(i));
}

int KeyedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_roles.contains(role))
        return {};
    return fieldOf(_rows.at(index.row()), role - Qt::UserRole);
}

QHash<int, QByteArray> KeyedRowsModel::roleNames() const
{
    return _roles;
}

int KeyedRowsModel::rowOfKey(const QVariant &key) const
{
    // Scans from the top, so the first of several rows with equal keys wins.
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (keyOf(_rows.at(i)) == key)
            return int(i);
    }
    return -1;
}

void KeyedRowsModel::replaceRows(QVariantList rows)
{
    // Invalid keys compare equal, so rows without keys count as unchanged in order whenever the
    // number of rows stays the same.
    bool sameKeys = rows.size() == _rows.size();
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = keyOf(rows.at(i)) == keyOf(_rows.at(i));
    if (sameKeys) {
        // A row type without `==` compares unequal, so all of its rows count as changed.
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == _rows.at(i))
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        _rows = std::move(rows);
        // One range covers all changes: if rows 1 and 4 differ, rows 1 to 4 are announced,
        // including the equal ones between.
        if (first >= 0)
            emit dataChanged(index(int(first)), index(int(last)));
    } else {
        const qsizetype before = _rows.size();
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        if (_rows.size() != before)
            emit countChanged();
    }
    // Comes last, when the new rows are in place on either path.
    emit contentChanged();
}

} // namespace quorvale
