#include "app/components/record_list_model.h"

#include <utility>

namespace quorvale {

RecordListModel::RecordListModel(QList<QByteArray> roles, QByteArray idRole, QObject *parent)
    : QAbstractListModel(parent), _roles(std::move(roles)), _idRole(std::move(idRole))
{
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    const int field = role - Qt::UserRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || field < 0
        || field >= _roles.size())
        return {};
    return _rows.at(index.row()).value(QString::fromLatin1(_roles.at(field)));
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < _roles.size(); ++i)
        names.insert(Qt::UserRole + i, _roles.at(i));
    return names;
}

int RecordListModel::indexOf(const QVariant &id) const
{
    const QString key = QString::fromLatin1(_idRole);
    for (int i = 0; i < _rows.size(); ++i)
        if (_rows.at(i).value(key) == id)
            return i;
    return -1;
}

QVariant RecordListModel::value(const QVariant &id, const QString &field) const
{
    return valueAt(indexOf(id), field);
}

QVariant RecordListModel::valueAt(int row, const QString &field) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row).value(field) : QVariant();
}

bool RecordListModel::sameIds(const QList<QVariantMap> &rows) const
{
    if (rows.size() != _rows.size())
        return false;
    if (_idRole.isEmpty())
        return true;
    const QString key = QString::fromLatin1(_idRole);
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).value(key) != _rows.at(i).value(key))
            return false;
    return true;
}

void RecordListModel::setRows(QList<QVariantMap> rows)
{
    if (sameIds(rows)) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == _rows.at(i))
                continue;
            _rows[i] = std::move(rows[i]);
            emit dataChanged(index(i), index(i));
        }
        return;
    }
    const int before = count();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

} // namespace quorvale
