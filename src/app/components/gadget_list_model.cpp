#include "app/components/gadget_list_model.h"

#include <QMetaProperty>

namespace quorvale {

GadgetListModel::GadgetListModel(const QMetaObject &type, const char *keyProperty, QObject *parent)
    : QAbstractListModel(parent), _type(type), _keyProperty(type.indexOfProperty(keyProperty))
{
    Q_ASSERT(_keyProperty >= 0);
    for (int i = 0; i < type.propertyCount(); ++i)
        _roles.insert(Qt::UserRole + i, type.property(i).name());
}

QString GadgetListModel::keyOf(const QVariant &row) const
{
    return _type.property(_keyProperty).readOnGadget(row.constData()).toString();
}

void GadgetListModel::setValues(QVariantList values)
{
    bool sameKeys = values.size() == _rows.size();
    for (qsizetype i = 0; sameKeys && i < values.size(); ++i)
        sameKeys = keyOf(values.at(i)) == keyOf(_rows.at(i));
    if (sameKeys) {
        // Only the stretch of rows whose values differ is announced; a row type without `==`
        // compares unequal, so all of its rows count as changed.
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values.at(i) == _rows.at(i))
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        _rows = std::move(values);
        if (first >= 0)
            emit dataChanged(index(int(first)), index(int(last)));
    } else {
        beginResetModel();
        _rows = std::move(values);
        endResetModel();
    }
    emit contentChanged();
}

int GadgetListModel::rowOf(const QString &key) const
{
    for (qsizetype i = 0; i < _rows.size(); ++i) {
        if (keyOf(_rows.at(i)) == key)
            return int(i);
    }
    return -1;
}

QVariant GadgetListModel::get(int row) const
{
    return row >= 0 && row < _rows.size() ? _rows.at(row) : QVariant(_type.metaType());
}

int GadgetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant GadgetListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_roles.contains(role))
        return {};
    return _type.property(role - Qt::UserRole).readOnGadget(_rows.at(index.row()).constData());
}

QHash<int, QByteArray> GadgetListModel::roleNames() const
{
    return _roles;
}

} // namespace quorvale
