#pragma once

#include "app/components/record_list_model.h"
#include "services/sale/sale_item.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quorvale {

// The sale panel's pricing: the basis prices are taken from, the adjustment applied to them and
// the rounding. The basis follows the items until the user chose one.
class SalePricingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a section of the sale panel's model")
    // "market", "purchase" or "none".
    Q_PROPERTY(QString basis READ basisName NOTIFY changed)
    Q_PROPERTY(int basisIndex READ basisIndex NOTIFY changed)
    Q_PROPERTY(QStringList basisNames READ basisNames CONSTANT)
    Q_PROPERTY(QStringList basisLabels READ basisLabels NOTIFY labelsChanged)
    Q_PROPERTY(int adjustment READ adjustment WRITE setAdjustment NOTIFY changed)
    // [{value, key, label}] of the six adjustment chips.
    Q_PROPERTY(quorvale::RecordListModel *adjustmentChoices READ adjustmentChoices CONSTANT)
    Q_PROPERTY(bool roundToHalf READ roundToHalf WRITE setRoundToHalf NOTIFY changed)

public:
    explicit SalePricingModel(QObject *parent = nullptr);

    SalePriceBasis basis() const { return _basis; }
    QString basisName() const;
    int basisIndex() const { return enumIndex(_basis); }
    QStringList basisNames() const;
    QStringList basisLabels() const;
    int adjustment() const { return _adjustment; }
    void setAdjustment(int percent);
    // The price adjustments on offer: value, key, label.
    RecordListModel *adjustmentChoices() const { return _adjustmentChoices; }
    bool roundToHalf() const { return _roundToHalf; }
    void setRoundToHalf(bool on);
    // Whether the user chose the basis.
    bool basisChosen() const { return _basisChosen; }

    // The user's choice of a basis by name.
    Q_INVOKABLE void chooseBasis(const QString &name);
    // The basis the items suggest, when the user did not choose.
    void suggestBasis(SalePriceBasis basis);
    // The labels are read again in the interface language.
    void relabel();

signals:
    void changed();
    void labelsChanged();

private:
    SalePriceBasis _basis = SalePriceBasis::market;
    bool _basisChosen = false;
    int _adjustment = 0;
    bool _roundToHalf = true;
    RecordListModel *_adjustmentChoices;
};

} // namespace quorvale
