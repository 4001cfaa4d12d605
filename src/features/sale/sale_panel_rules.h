#pragma once

#include "services/sale/sale_item.h"

#include <QList>
#include <QString>

namespace quorvale {

// The sale panel's rules that do not depend on a window: which basis it offers first and after a
// market fetch, and how an adjustment is written.
struct SalePanelRules {
    // A suggested or lowest market price is known.
    static bool hasMarketValue(const SaleItem &item);
    // On opening: without any market value the purchase price, else no price, when the list has
    // items; otherwise the basis stays.
    static SalePriceBasis basisAfterLoad(const QList<SaleItem> &items, SalePriceBasis basis);
    // After a market fetch: the market once an item has a value there, unless the user chose.
    static SalePriceBasis basisAfterFetch(const QList<SaleItem> &items, SalePriceBasis basis, bool chosenByUser);
    // "−30", "+10", "±0".
    static QString adjustmentText(int percent);
    // The adjustments a user can choose, in their order.
    static const QList<int> &adjustments();
};

} // namespace quorvale
