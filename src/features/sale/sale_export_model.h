#pragma once

#include "app/providers/async_value.h"
#include "app/startup/app_bound_model.h"
#include "features/sale/sale_market_model.h"
#include "features/sale/sale_output_model.h"
#include "features/sale/sale_pricing_model.h"
#include "services/sale/sale_item.h"

#include <QCoroTask>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

// The sale panel's state: loads the editions as sale items, keeps heading and contact and shows the
// total. Its sections: the pricing, the market values with their fetch, and the exports.
//
// QML: SaleExportModel { app: App; editionIds: [...] }; `finished` asks the panel to close.
class SaleExportModel : public quorvale::AppBoundModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList editionIds READ editionIds WRITE setEditionIds NOTIFY editionIdsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(QString heading READ heading WRITE setHeading NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(quorvale::SalePricingModel *pricing READ pricing CONSTANT)
    Q_PROPERTY(quorvale::SaleMarketModel *market READ market CONSTANT)
    Q_PROPERTY(quorvale::SaleOutputModel *output READ output CONSTANT)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The currency the prices are shown in: the user's default currency.
    Q_PROPERTY(QString currency READ currency NOTIFY changed)
    // Why the items could not be loaded; empty otherwise.
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit SaleExportModel(QObject *parent = nullptr);
    ~SaleExportModel() override;

    QStringList editionIds() const { return _editionIds; }
    void setEditionIds(const QStringList &ids);
    bool loaded() const { return _items.has_value(); }
    int itemCount() const { return _items ? int(_items->size()) : 0; }
    QString heading() const { return _heading; }
    void setHeading(const QString &heading);
    QString contact() const { return _contact; }
    void setContact(const QString &contact);
    SalePricingModel *pricing() { return &_pricing; }
    SaleMarketModel *market() const { return _market; }
    SaleOutputModel *output() const { return _output; }
    QString summary() const;
    QString error() const { return _error; }
    QString currency() const;

    // The panel closed: a market fetch stops and no result is shown any more.
    Q_INVOKABLE void close();

    // The setting that keeps the contact line for the next list.
    static const QString contactKey;

    // What the sections read and do.
    using AppBoundModel::providers;
    const std::optional<QList<SaleItem>> &items() const { return _items; }
    bool closed() const { return _closed; }
    // The options of an export or of the preview, from the state.
    SaleOptions options() const;
    // The items read again (after their market values changed).
    QCoro::Task<void> reloadItems();

signals:
    void editionIdsChanged();
    // An export saved its file: the panel closes.
    void finished();

protected:
    void bind() override;

private:
    QCoro::Task<void> load(int generation);
    void setItems(QList<SaleItem> items);
    void followRates();

    QStringList _editionIds;
    std::optional<QList<SaleItem>> _items;
    QString _heading;
    QString _contact;
    QString _error;
    bool _closed = false;
    int _generation = 0;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
    SalePricingModel _pricing;
    SaleMarketModel *_market;
    SaleOutputModel *_output;
};

} // namespace quorvale
