#include "app/components/record_list_model.h"

#include <QMetaProperty>

namespace quorvale {

namespace {

// Roles follow the record's own properties, in their order.
constexpr int kFirstRole = Qt::UserRole + 1;

} // namespace

RecordListModel::RecordListModel(const QMetaObject &record, QObject *parent) : QAbstractListModel(parent), _record(record) {}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int property = _record.propertyOffset() + role - kFirstRole;
    if (role < kFirstRole || property >= _record.propertyCount())
        return {};
    return _record.property(property).readOnGadget(_rows.at(index.row()).constData());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int p = _record.propertyOffset(); p < _record.propertyCount(); ++p)
        names.insert(kFirstRole + p - _record.propertyOffset(), _record.property(p).name());
    return names;
}

void RecordListModel::replace(QList<QVariant> rows, QStringList ids)
{
    if (ids != _ids) {
        const bool counted = ids.size() != _ids.size();
        beginResetModel();
        _rows = std::move(rows);
        _ids = std::move(ids);
        endResetModel();
        if (counted)
            emit countChanged();
        return;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row) == _rows.at(row))
            continue;
        _rows[row] = std::move(rows[row]);
        const QModelIndex at = index(int(row));
        emit dataChanged(at, at);
    }
}

} // namespace quorvale
