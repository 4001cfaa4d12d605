/*
 * Copies stores into list rows with their links as encoded text, and looks through those rows to
 * tell whether one has a link.
 */
#include "features/scan/mobile_store_rows.h"

#include "app/providers/app_providers.h"

namespace quorvale {

MobileStoreRows::MobileStoreRows(QObject *parent) : GadgetListModel(MobileStoreRow::staticMetaObject, "storeId", parent) {}

void MobileStoreRows::show(const QList<MobileStore> &stores)
{
    QList<MobileStoreRow> rows;
    rows.reserve(stores.size());
    for (const MobileStore &store : stores) {
        // A store without a link gets an empty string, which anyLink() passes over.
        const std::optional<QUrl> link = store.link();
        rows.append({store.id, store.name, store.platforms, link ? link->toString(QUrl::FullyEncoded) : QString()});
    }
    setRows(rows);
}

bool MobileStoreRows::anyLink() const
{
    for (const QVariant &row : rowValues()) {
        if (!row.value<MobileStoreRow>().link.isEmpty())
            return true;
    }
    return false;
}

} // namespace quorvale
