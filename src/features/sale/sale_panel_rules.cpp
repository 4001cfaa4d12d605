/*
 * Decides which price basis the sale panel suggests and how adjustments are listed and written,
 * without keeping any state.
 */
#include "features/sale/sale_panel_rules.h"

#include <algorithm>

namespace quorvale {

bool SalePanelRules::hasMarketValue(const SaleItem &item)
{
    return item.market && (item.market->price || item.market->lowest);
}

SalePriceBasis SalePanelRules::basisAfterLoad(const QList<SaleItem> &items, SalePriceBasis basis)
{
    if (items.isEmpty() || std::any_of(items.cbegin(), items.cend(), &hasMarketValue))
        return basis;
    // One item with a purchase price is enough: of three items without market values, a single
    // known purchase price selects that basis for the whole list.
    const bool purchase = std::any_of(items.cbegin(), items.cend(), [](const SaleItem &item) { return item.purchasePrice.has_value(); });
    return purchase ? SalePriceBasis::purchase : SalePriceBasis::none;
}

SalePriceBasis SalePanelRules::basisAfterFetch(const QList<SaleItem> &items, SalePriceBasis basis, bool chosenByUser)
{
    // A single value suffices here as well.
    if (!chosenByUser && std::any_of(items.cbegin(), items.cend(), &hasMarketValue))
        return SalePriceBasis::market;
    return basis;
}

QString SalePanelRules::adjustmentText(int percent)
{
    if (percent == 0)
        return QStringLiteral("\u00B10");
    // The absolute value drops the plain hyphen, leaving only the typographic minus sign.
    return (percent < 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + QString::number(std::abs(percent));
}

const QList<int> &SalePanelRules::adjustments()
{
    static const QList<int> values{-30, -20, -10, 0, 10, 20};
    return values;
}

} // namespace quorvale
