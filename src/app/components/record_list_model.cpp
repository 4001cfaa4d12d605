/*
 * Keeps each row as a variant map and reads fields from it by name. The field names stay in role
 * order, so the field number the base class passes in picks the right name. Lookups by id go
 * through the base class's key search and then by position.
 */
#include "app/components/record_list_model.h"

namespace quorvale {

RecordListModel::RecordListModel(QList<QByteArray> roles, QByteArray idRole, QObject *parent)
    : KeyedRowsModel(roles, parent), _idField(QString::fromLatin1(idRole))
{
    for (const QByteArray &role : roles)
        _fields.append(QString::fromLatin1(role));
}

QVariant RecordListModel::fieldOf(const QVariant &row, int field) const
{
    return row.toMap().value(_fields.at(field));
}

QVariant RecordListModel::keyOf(const QVariant &row) const
{
    // The invalid key makes the base class compare rows by position.
    return _idField.isEmpty() ? QVariant() : row.toMap().value(_idField);
}

QList<QVariantMap> RecordListModel::rows() const
{
    QList<QVariantMap> all;
    all.reserve(count());
    for (const QVariant &row : rowValues())
        all.append(row.toMap());
    return all;
}

int RecordListModel::indexOf(const QVariant &id) const
{
    // Without an id field all keys are invalid, so an invalid id would wrongly match the first
    // row.
    return _idField.isEmpty() ? -1 : rowOfKey(id);
}

QVariant RecordListModel::value(const QVariant &id, const QString &field) const
{
    // A missing id gives -1, which `valueAt` answers with an invalid value.
    return valueAt(indexOf(id), field);
}

QVariant RecordListModel::valueAt(int row, const QString &field) const
{
    return row >= 0 && row < count() ? rowValues().at(row).toMap().value(field) : QVariant();
}

void RecordListModel::setRows(const QList<QVariantMap> &rows)
{
    QVariantList values;
    values.reserve(rows.size());
    for (const QVariantMap &row : rows)
        values.append(row);
    replaceRows(std::move(values));
}

} // namespace quorvale
