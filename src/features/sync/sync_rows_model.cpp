/*
 * Hands out each row as a whole map and swaps the list by a full model reset, which is skipped
 * when the new rows equal the old.
 */
#include "features/sync/sync_rows_model.h"

namespace quorvale {

QVariant SyncRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::UserRole || !index.isValid() || index.row() >= _rows.size())
        return {};
    return _rows.at(index.row());
}

void SyncRowsModel::setRows(QList<QVariantMap> rows)
{
    if (rows == _rows)
        return;
    // Compared before the move below replaces the old list.
    const bool countChanges = rows.size() != _rows.size();
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

} // namespace quorvale
