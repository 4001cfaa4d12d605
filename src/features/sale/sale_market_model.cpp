/*
 * Counts the sale items without a market value and fetches the missing values in one bulk run. The
 * run collects its candidates from the panel's items, passes progress on to the properties, has
 * the panel read its items again and then lets the rules suggest a price basis. The optional total
 * doubles as the sign that a fetch is under way. After each wait the run checks that the section
 * still exists and the panel is open.
 */
#include "features/sale/sale_market_model.h"

#include "app/components/messages.h"
#include "app/providers/catalog_service_providers.h"
#include "app/providers/providers.h"
#include "features/sale/sale_export_model.h"
#include "features/sale/sale_panel_rules.h"
#include "services/catalog/market_price_service.h"

namespace quorvale {

SaleMarketModel::SaleMarketModel(SaleExportModel &panel) : QObject(&panel), _panel(panel)
{
    // What is missing changes with the items.
    connect(&panel, &SaleExportModel::changed, this, &SaleMarketModel::changed);
}

int SaleMarketModel::missing() const
{
    const auto &items = _panel.items();
    if (!items)
        return 0;
    return int(std::count_if(items->cbegin(), items->cend(), [](const SaleItem &item) { return !SalePanelRules::hasMarketValue(item); }));
}

bool SaleMarketModel::available() const
{
    // A provider that throws counts as no source.
    try {
        return _panel.providers() && _panel.providers()->read(marketPriceServiceProvider)->available();
    } catch (const std::exception &) {
        return false;
    }
}

void SaleMarketModel::fetch(QQuickItem *context)
{
    // Only one fetch runs at a time, and none starts during an export. The run also relies on the
    // items and providers tested here.
    if (fetching() || _panel.output()->busy() || !_panel.items() || !_panel.providers())
        return;
    // The item becomes a guarded pointer, so it reads as null if its window goes away during the
    // fetch.
    run(context);
}

QCoro::Task<void> SaleMarketModel::run(QPointer<QQuickItem> context)
{
    QList<MarketCandidate> candidates;
    for (const SaleItem &item : *_panel.items()) {
        if (!SalePanelRules::hasMarketValue(item))
            candidates.append({item.editionId, item.title, item.artist});
    }
    // Returns before the total is set, so the panel never appears to be fetching with nothing to
    // do.
    if (candidates.isEmpty())
        co_return;
    // The section lives as long as the panel's model: while it is there, so is the panel.
    QPointer<SaleMarketModel> self(this);
    _total = int(candidates.size());
    _done = 0;
    emit changed();
    try {
        auto service = _panel.providers()->read(marketPriceServiceProvider);
        // The existence test comes first, because the panel is reached through the section.
        const auto cancelled = [self] { return !self || self->_panel.closed(); };
        const auto progress = [self](const BulkRefreshProgress &now) {
            // Without a total the fetch has ended, and a late report must not make it look active
            // again.
            if (!self || self->_panel.closed() || !self->_total)
                return;
            self->_done = now.done;
            self->_total = now.total;
            emit self->changed();
        };
        auto running = service->run(cancelled, candidates, progress);
        const BulkRefreshResult result = co_await std::move(running);
        if (!self || _panel.closed())
            co_return;
        // The total is still set during this wait, so the fetch counts as running until the new
        // values are in the items.
        co_await _panel.reloadItems();
        if (!self || _panel.closed())
            co_return;
        _total.reset();
        SalePricingModel &pricing = *_panel.pricing();
        pricing.suggestBasis(SalePanelRules::basisAfterFetch(*_panel.items(), pricing.basis(), pricing.basisChosen()));
        emit changed();
        // A complete run needs no message; one that stopped early shows its reason if it has one.
        if (result.stop != BulkRefreshStop::finished && result.message && context)
            Messages::instance()->showMessage(context, *result.message, true);
    } catch (const std::exception &error) {
        if (!self || _panel.closed())
            co_return;
        // Clearing the total ends the fetch after a failure too, so that another can be started.
        _total.reset();
        emit changed();
        if (context)
            Messages::instance()->showMessage(context, QString::fromUtf8(error.what()), true);
    }
}

} // namespace quorvale
