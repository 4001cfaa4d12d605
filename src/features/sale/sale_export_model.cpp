/*
 * Holds the state of the sale panel and feeds its pricing, market and output sections. New edition
 * ids lead to bind, which clears the old result and starts an asynchronous load; its items pass
 * through setItems, which also requests exchange rates when they are needed. The total and the
 * export options are computed from the current state on each call. A generation counter tells a
 * load whether it is still the latest one, and changed is the shared signal on which the panel
 * reads its values again.
 */
#include "features/sale/sale_export_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "app/providers/sale_providers.h"
#include "data/db/app_database.h"
#include "features/sale/sale_panel_rules.h"
#include "l10n/formats.h"
#include "l10n/l10n_lookup.h"
#include "services/sale/sale_export_service.h"

namespace quorvale {

const QString SaleExportModel::contactKey = QStringLiteral("sale.contact");

SaleExportModel::SaleExportModel(QObject *parent)
    : AppBoundModel(parent), _market(new SaleMarketModel(*this)), _output(new SaleOutputModel(*this))
{
    connect(_output, &SaleOutputModel::saved, this, &SaleExportModel::finished);
    _heading = currentL10n().saleTitle();
    // The total follows the pricing; the pricing's labels follow the interface language, read
    // again whenever the panel changes.
    connect(&_pricing, &SalePricingModel::changed, this, &SaleExportModel::changed);
    // Together with the connection above this forms a circle, so relabel must not emit the
    // pricing's changed signal every time it is called.
    connect(this, &SaleExportModel::changed, &_pricing, &SalePricingModel::relabel);
}

SaleExportModel::~SaleExportModel()
{
    _closed = true;
}

void SaleExportModel::setEditionIds(const QStringList &ids)
{
    if (_editionIds == ids)
        return;
    _editionIds = ids;
    emit editionIdsChanged();
    bind();
}

void SaleExportModel::bind()
{
    // Every bind makes earlier loads outdated: if two follow each other as generations 3 and 4,
    // load 3 finds 4 after its wait and returns without touching the state.
    const int generation = ++_generation;
    _items.reset();
    _rates.reset();
    _error.clear();
    // Announced before the load starts, so the panel shows the unloaded state and not the previous
    // editions.
    emit changed();
    if (providers() && !_closed)
        load(generation);
}

QCoro::Task<void> SaleExportModel::load(int generation)
{
    // The model can be destroyed while the coroutine waits, so after the waits this pointer is
    // tested before any member is read.
    QPointer<SaleExportModel> self(this);
    try {
        auto service = providers()->read(saleExportServiceProvider);
        auto database = providers()->read(databaseProvider);
        auto reading = database->getSetting(contactKey);
        const std::optional<QString> contact = co_await std::move(reading);
        auto loading = service->load(_editionIds);
        QList<SaleItem> items = co_await std::move(loading);
        if (!self || generation != _generation)
            co_return;
        // Without a stored contact the current text stays.
        if (contact)
            _contact = *contact;
        // The basis is settled before the items arrive, so the first total shown already uses it.
        _pricing.suggestBasis(SalePanelRules::basisAfterLoad(items, _pricing.basis()));
        setItems(std::move(items));
    } catch (const std::exception &error) {
        if (!self || generation != _generation)
            co_return;
        // Nothing to sell from: the panel shows the reason instead of the list.
        _error = currentL10n().saleExportFailed(QString::fromUtf8(error.what()));
        // An empty list still counts as loaded, with an item count of 0, which ends the waiting
        // state.
        setItems({});
    }
}

void SaleExportModel::setItems(QList<SaleItem> items)
{
    _items = std::move(items);
    // Comes after the new items are stored, since they decide whether rates are needed. Rates
    // already held are kept until the next bind.
    followRates();
    emit changed();
}

void SaleExportModel::followRates()
{
    if (_rates || !providers() || !_items || !SaleExportService::ratesNeeded(*_items, currency()))
        return;
    try {
        _rates = providers()->read(exchangeRatesProvider);
        // The rates may arrive after the items; this makes the panel read the total again once
        // they do.
        connect(_rates.get(), &AsyncValueBase::settled, this, &SaleExportModel::changed);
    } catch (const std::exception &) {
        _rates.reset(); // items in other currencies then stay without a price
    }
}

QString SaleExportModel::currency() const
{
    try {
        if (providers())
            return *providers()->read(defaultCurrencyProvider);
    } catch (const std::exception &) {
        // The euro stands in while the settings cannot be read.
    }
    return QStringLiteral("EUR");
}

void SaleExportModel::setHeading(const QString &heading)
{
    if (_heading == heading)
        return;
    _heading = heading;
    emit changed();
}

void SaleExportModel::setContact(const QString &contact)
{
    if (_contact == contact)
        return;
    _contact = contact;
    emit changed();
}

// Heading and contact are trimmed here and not in the setters, so the user's typing stays as it
// is. A blank heading falls back to the standard title and a blank contact is left unset.
SaleOptions SaleExportModel::options() const
{
    SaleOptions options;
    const QString heading = _heading.trimmed();
    options.title = heading.isEmpty() ? currentL10n().saleTitle() : heading;
    options.basis = _pricing.basis();
    options.adjustment = _pricing.adjustment();
    options.roundToHalf = _pricing.roundToHalf();
    options.currency = currency();
    if (const QString contact = _contact.trimmed(); !contact.isEmpty())
        options.contact = contact;
    if (_items && SaleExportService::ratesNeeded(*_items, options.currency) && _rates && _rates->value())
        options.rates = **_rates->value();
    return options;
}

QString SaleExportModel::summary() const
{
    if (!_items)
        return {};
    // Taken once, so that all items are priced with the same basis, adjustment and currency.
    const SaleOptions current = options();
    double total = 0;
    int unpriced = 0;
    for (const SaleItem &item : *_items) {
        // An item without a price adds nothing to the total but is counted: prices of 10 and 5 and
        // one missing give 15 and one without a price.
        if (const auto price = SaleExportService::salePrice(item, current))
            total += *price;
        else
            ++unpriced;
    }
    const AppLocalizations &l10n = currentL10n();
    QString text = l10n.saleTotal(formatPrice(total, current.currency));
    if (unpriced > 0)
        text += QStringLiteral(" \u00B7 ") + l10n.saleWithoutPrice(unpriced);
    return text;
}

// The old items stay in place until the new ones have been read. An exception is not caught here
// but reaches the coroutine that awaits this one, which reports it.
QCoro::Task<void> SaleExportModel::reloadItems()
{
    QPointer<SaleExportModel> self(this);
    auto service = providers()->read(saleExportServiceProvider);
    auto loading = service->load(_editionIds);
    QList<SaleItem> items = co_await std::move(loading);
    if (self)
        setItems(std::move(items));
}

void SaleExportModel::close()
{
    _closed = true;
    // Makes a load that is still waiting drop its result, while the closed flag stops later binds
    // from loading and tells a market fetch to cancel.
    ++_generation;
}

} // namespace quorvale
