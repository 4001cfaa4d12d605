/*
 * Keeps the basis, percentage and rounding in one place and tells its listeners through changed()
 * when one of them moves. The setters and suggestBasis() return early on an equal value, so a
 * binding that writes back what it read does not loop. Translated texts go a separate way:
 * relabel() rebuilds the adjustment rows and emits labelsChanged(), on which basisLabels() is read
 * again.
 */
#include "features/sale/sale_pricing_model.h"

#include "features/sale/sale_panel_rules.h"
#include "l10n/l10n_lookup.h"

namespace quorvale {

SalePricingModel::SalePricingModel(QObject *parent)
    : QObject(parent), _adjustmentChoices(new RecordListModel({"value", "key", "label"}, "value", this))
{
    relabel();
}

QString SalePricingModel::basisName() const
{
    return enumName(_basis);
}

QStringList SalePricingModel::basisNames() const
{
    QStringList names;
    for (const SalePriceBasis value : enumValues<SalePriceBasis>())
        names.append(enumName(value));
    return names;
}

QStringList SalePricingModel::basisLabels() const
{
    const AppLocalizations &l10n = currentL10n();
    // Written out by hand, so the order has to stay that of enumValues in basisNames() for
    // basisIndex to fit both lists.
    return {l10n.saleExportBasisMarket(), l10n.saleExportBasisPurchase(), l10n.saleExportBasisNone()};
}

void SalePricingModel::chooseBasis(const QString &name)
{
    const auto chosen = enumByName<SalePriceBasis>(name);
    if (!chosen)
        return;
    // No comparison with the old basis here: choosing the basis already shown still has to set
    // _basisChosen.
    _basis = *chosen;
    _basisChosen = true;
    emit changed();
}

void SalePricingModel::suggestBasis(SalePriceBasis basis)
{
    if (_basis == basis)
        return;
    // _basisChosen stays as it is, so a suggestion does not count as a choice.
    _basis = basis;
    emit changed();
}

void SalePricingModel::setAdjustment(int percent)
{
    if (_adjustment == percent)
        return;
    _adjustment = percent;
    emit changed();
}

void SalePricingModel::setRoundToHalf(bool on)
{
    if (_roundToHalf == on)
        return;
    _roundToHalf = on;
    emit changed();
}

void SalePricingModel::relabel()
{
    QList<QVariantMap> choices;
    for (const int value : SalePanelRules::adjustments()) {
        choices.append(QVariantMap{{QStringLiteral("value"), value},
                                   {QStringLiteral("key"), QStringLiteral("sale-adjust-") + QString::number(value)},
                                   {QStringLiteral("label"), currentL10n().saleAdjustmentPercent(SalePanelRules::adjustmentText(value))}});
    }
    _adjustmentChoices->setRows(std::move(choices));
    emit labelsChanged();
}

} // namespace quorvale
