#pragma once

#include "domain/market_price.h"
#include "domain/metadata_candidate.h"
#include "domain/metadata_release.h"
#include "services/metadata/http_exchange.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

namespace quorvale {

// One online catalogue. Every operation that asks the service fails with MetadataException for
// what the service or the network refused; an answer that cannot be read fails with
// FormatException. Implementations keep no state of their own between calls and may be dropped
// while a call runs.
class MetadataProvider {
public:
    virtual ~MetadataProvider() = default;

    virtual MetadataSource source() const = 0;
    // Usable now (Discogs needs a personal token).
    virtual bool isConfigured() const = 0;

    // Hits in the catalogue's order, possibly none.
    virtual QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString barcode) const = 0;
    virtual QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString catalogNumber) const = 0;
    virtual QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString> label) const = 0;
    // The full release by the catalogue's own id.
    virtual QCoro::Task<MetadataRelease> fetchRelease(QString id) const = 0;

    // The headers to send when downloading one of this catalogue's images. Image addresses come
    // from answers and name other hosts, so credentials are only included for the catalogue's
    // own API origin.
    virtual HttpHeaders imageHeaders(const QUrl &imageUrl) const = 0;
};

// A catalogue that also knows market prices.
class MarketPriceSource : public MetadataProvider {
public:
    // Market facts of a release in (or near) the given ISO 4217 currency.
    virtual QCoro::Task<std::optional<MarketPrice>> fetchMarketPrice(QString releaseId, QString currency) const = 0;
};

using MetadataProviders = QList<std::shared_ptr<MetadataProvider>>;

} // namespace quorvale
