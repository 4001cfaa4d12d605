#include "features/scan/mobile_store_rows.h"

#include "app/providers/app_providers.h"

#include <algorithm>

namespace quorvale {

void MobileStoreRows::show(const QList<MobileStore> &stores)
{
    beginResetModel();
    _rows.clear();
    for (const MobileStore &store : stores) {
        const std::optional<QUrl> link = store.link();
        _rows.append(Row{store.id, store.name, store.platforms, link ? link->toString(QUrl::FullyEncoded) : QString()});
    }
    endResetModel();
}

bool MobileStoreRows::anyLink() const
{
    return std::any_of(_rows.cbegin(), _rows.cend(), [](const Row &row) { return !row.link.isEmpty(); });
}

int MobileStoreRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MobileStoreRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    switch (role) {
    case StoreIdRole:
        return row.storeId;
    case NameRole:
        return row.name;
    case PlatformsRole:
        return row.platforms;
    case LinkRole:
        return row.link;
    default:
        return {};
    }
}

QHash<int, QByteArray> MobileStoreRows::roleNames() const
{
    return {{StoreIdRole, "storeId"}, {NameRole, "name"}, {PlatformsRole, "platforms"}, {LinkRole, "link"}};
}

} // namespace quorvale
