#pragma once

#include "app/providers/async_value.h"
#include "app/startup/app_bound_model.h"
#include "features/sale/sale_pricing_model.h"
#include "services/sale/sale_item.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvale {

// The sale panel's state and actions: loads the editions as sale items, keeps heading and contact
// (the pricing is its own section), fetches missing market values, shows the total and saves the
// list as CSV or PDF through the save dialog. Messages appear in the window of the item given.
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
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // Items without a market value, and whether a market source is there to fetch them.
    Q_PROPERTY(int missingMarket READ missingMarket NOTIFY changed)
    Q_PROPERTY(bool marketAvailable READ marketAvailable NOTIFY changed)
    Q_PROPERTY(bool fetching READ fetching NOTIFY changed)
    Q_PROPERTY(int fetchDone READ fetchDone NOTIFY changed)
    Q_PROPERTY(int fetchTotal READ fetchTotal NOTIFY changed)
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
    bool busy() const { return _busy; }
    int missingMarket() const;
    bool marketAvailable() const;
    bool fetching() const { return _progressTotal.has_value(); }
    int fetchDone() const { return _progressDone; }
    int fetchTotal() const { return _progressTotal.value_or(0); }
    QString summary() const;
    QString error() const { return _error; }
    QString currency() const;

    Q_INVOKABLE void fetchMarket(QQuickItem *context);
    Q_INVOKABLE void exportCsv(QQuickItem *context);
    Q_INVOKABLE void exportPdf(QQuickItem *context);
    // The panel closed: a market fetch stops and no result is shown any more.
    Q_INVOKABLE void close();

    // The options of an export or of the preview, from the state.
    SaleOptions options() const;

signals:
    void editionIdsChanged();
    // An export saved its file: the panel closes.
    void finished();

protected:
    void bind() override;

private:
    QCoro::Task<void> load(int generation);
    QCoro::Task<void> fetch(QPointer<QQuickItem> context);
    QCoro::Task<void> save(QPointer<QQuickItem> context, bool pdf);
    QCoro::Task<void> reloadItems();
    void setItems(QList<SaleItem> items);
    void followRates();

    QStringList _editionIds;
    std::optional<QList<SaleItem>> _items;
    QString _heading;
    QString _contact;
    QString _error;
    bool _busy = false;
    bool _closed = false;
    std::optional<int> _progressTotal;
    int _progressDone = 0;
    int _generation = 0;
    std::shared_ptr<AsyncValue<std::optional<ExchangeRates>>> _rates;
    SalePricingModel _pricing;
};

} // namespace quorvale
