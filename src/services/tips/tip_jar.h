#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvale {

// A tip the user can give; it unlocks nothing.
struct TipProduct {
    QString id;    // the store's product identifier
    QString title; // the store's title
    QString price; // the store's formatted price
    double rawPrice = 0;

    bool operator==(const TipProduct &) const = default;
};

enum class TipOutcome { Thanks, Cancelled, Pending, Failed };
// "TipOutcome.thanks", ...
QString describe(TipOutcome outcome);

// The tip service. Builds sold through a store buy tips as consumable purchases; every other
// build has no products and shows the donation link instead.
class TipJar {
public:
    virtual ~TipJar() = default;
    virtual QCoro::Task<QList<TipProduct>> products() = 0;
    virtual QCoro::Task<TipOutcome> buy(TipProduct product) = 0;
};

// The jar of builds without a store: nothing to buy.
class NoTipJar : public TipJar {
public:
    QCoro::Task<QList<TipProduct>> products() override;
    QCoro::Task<TipOutcome> buy(TipProduct product) override;
};

} // namespace quorvale
