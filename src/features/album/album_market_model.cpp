/*
 * Builds the content of the market card and refreshes the stored price, either quietly when an
 * edition's detail first arrives or when asked to. Both ways lead through runRefresh(), where the
 * loading flag keeps a second run from starting. The page calls bind() for the exchange rates and
 * clears the checked flag when its edition changes. A new price is not taken from the refresh
 * result; the card reads it from the page's detail.
 */
#include "features/album/album_market_model.h"

#include "app/providers/app_providers.h"
#include "app/providers/catalog_service_providers.h"
#include "features/album/album_detail_model.h"
#include "features/market/market_card_map.h"
#include "services/catalog/catalog_service.h"
#include "services/images/image_error_text.h"
#include "services/metadata/metadata_exception.h"

#include <QPointer>

namespace quorvale {

AlbumMarketModel::AlbumMarketModel(AlbumDetailModel &page) : QObject(&page), _page(page)
{
    connect(&page, &AlbumDetailModel::detailChanged, this, &AlbumMarketModel::changed);
    connect(&page, &AlbumDetailModel::detailChanged, this, &AlbumMarketModel::quietCheck);
}

void AlbumMarketModel::bind(Providers *running)
{
    _rates.reset();
    if (!running)
        return;
    // Rates may settle after the card was first shown; the connection then has it read again.
    try {
        _rates = running->read(exchangeRatesProvider);
        connect(_rates.get(), &AsyncValueBase::settled, this, &AlbumMarketModel::changed);
    } catch (const std::exception &) {
        _rates.reset(); // prices then stay in their own currency
    }
}

// Tolerates a catalogue service that cannot be read: the card is then not refreshable but still
// shows a stored price. The hint about the token appears only when there is neither a source nor a
// price.
QVariantMap AlbumMarketModel::content() const
{
    const EditionDetail *d = _page.detail();
    Providers *running = _page.providers();
    if (!d || !running)
        return {};
    std::shared_ptr<MarketPriceSource> source;
    try {
        source = running->read(catalogServiceProvider)->marketSource();
    } catch (const std::exception &) {
        source.reset();
    }
    MarketCardInput input;
    input.price = EditionMarketPrice::market(d->edition);
    input.loading = _loading;
    input.refreshable = source != nullptr;
    if (!source && !input.price)
        input.hint = currentL10n().marketNeedsDiscogsToken(currentL10n().settingsSectionMetadata());
    // Null until the rates have settled with a value; both layers of the optional must be filled.
    const ExchangeRates *rates = _rates && _rates->value() && *_rates->value() ? &**_rates->value() : nullptr;
    const MarketCardContent card = marketCardContent(input, QDateTime::currentDateTimeUtc(),
                                                     *running->read(defaultCurrencyProvider), rates);
    return marketCardMap(card);
}

bool AlbumMarketModel::wantsQuietRefresh(const QDateTime &now) const
{
    const EditionDetail *d = _page.detail();
    if (!d || !_page.providers())
        return false;
    try {
        if (!_page.providers()->read(catalogServiceProvider)->marketSource())
            return false;
    } catch (const std::exception &) {
        return false;
    }
    const std::optional<MarketPrice> stored = EditionMarketPrice::market(d->edition);
    return !stored || !stored->isFreshAt(now);
}

// Returns without using up the check while there is no detail. After that the flag is set whatever
// the outcome, because detailChanged comes again with each stream update and would otherwise start
// another refresh each time.
void AlbumMarketModel::quietCheck()
{
    if (_checked || !_page.detail())
        return;
    _checked = true;
    if (wantsQuietRefresh(QDateTime::currentDateTimeUtc()))
        runRefresh(true);
}

void AlbumMarketModel::refresh()
{
    runRefresh(false);
}

// A quiet run reports neither a missing match nor a failure, since nobody asked for it. Both kinds
// of run show as loading.
QCoro::Task<void> AlbumMarketModel::runRefresh(bool quiet)
{
    const EditionDetail *d = _page.detail();
    if (!_page.providers() || !d || _loading)
        co_return;
    QPointer<AlbumMarketModel> self(this);
    const QString editionId = d->edition.id;
    _loading = true;
    emit changed();
    try {
        std::shared_ptr<CatalogService> catalog = _page.providers()->read(catalogServiceProvider);
        auto refreshing = catalog->refreshMarketPrice(editionId);
        const std::optional<MarketPrice> price = co_await std::move(refreshing);
        if (self && !price && !quiet)
            emit _page.message(currentL10n().marketNoDiscogsMatch(), false);
    } catch (const MetadataException &e) {
        if (self && !quiet)
            emit _page.message(userTextOf(e), true);
    } catch (const std::exception &e) {
        // Not a catalogue failure: reported like one rather than thrown into the event loop.
        if (self && !quiet)
            emit _page.message(userTextOf(e), true);
    }
    // With the section gone its members must not be touched. Otherwise loading is cleared here
    // after success and failure alike; left set, it would block later refreshes.
    if (!self)
        co_return;
    _loading = false;
    emit changed();
}

} // namespace quorvale
