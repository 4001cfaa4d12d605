#pragma once

#include "services/metadata/catalog_origins.h"
#include "services/metadata/catalog_request.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/metadata_provider.h"

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace quorvale {

namespace discogs_detail {
struct Context;
}

// Where the Discogs client finds the service.
struct DiscogsOrigins {
    QUrl api = CatalogOrigins::discogsApi();
    QUrl site = CatalogOrigins::discogsSite(); // release pages when an answer names none
};

// The client of the Discogs API, authenticated with the user's personal access token: searches,
// release lookup, market prices, and the request primitive the account calls build on. Every
// request passes the shared Discogs limiter; the token goes only to the API origin.
class DiscogsProvider : public MarketPriceSource {
public:
    static constexpr Milliseconds interval{1050};
    static constexpr int pageSize = 25;

    using Origins = DiscogsOrigins;
    using Options = CatalogClientOptions;

    // Without a limiter the client spaces its own requests at `interval`.
    DiscogsProvider(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<RateLimiter> limiter,
                    std::optional<QString> token, QString userAgent, Origins origins = {}, Options options = {});

    MetadataSource source() const override { return MetadataSource::discogs; }
    // A token is set and not blank.
    bool isConfigured() const override;
    // The API request headers; "Authorization" only for an image on the API origin itself.
    HttpHeaders imageHeaders(const QUrl &imageUrl) const override;

    // Searched by the digits alone; no digits: no hits, no request.
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString barcode) const override;
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString catalogNumber) const override;
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString> label) const override;
    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override;
    // The best suggestion of the graded ones and the marketplace statistics; currencies Discogs
    // does not price in are asked for in euros.
    QCoro::Task<std::optional<MarketPrice>> fetchMarketPrice(QString releaseId, QString currency) const override;

    // One API call: the answer's JSON object, an empty object for an empty body or an answer that
    // is no object. `path` is sent as given: values in it go through pathSegment. Fails with
    // `unauthorized` before any request when no token is set.
    QCoro::Task<Json> send(QByteArray method, QString path, std::optional<Json> json = std::nullopt,
                           QueryItems query = {}) const;
    QCoro::Task<Json> get(QString path, QueryItems query = {}) const;

    // The items of the user's collection, all folders, oldest addition first, read page by page
    // (100 a page) until the answer's page count; a failing page ends the stream with its error.
    QCoro::AsyncGenerator<Json> collectionReleases(QString userName) const;
    static constexpr int collectionPageSize = 100;

    const std::shared_ptr<RateLimiter> &limiter() const;

    // Answer conversions; they fail with FormatException for objects they cannot convert.
    // "Name (2)" → "Name": Discogs numbers namesakes; other parentheses stay.
    static QString cleanName(const QString &name);
    // Medium and format of a list of format words; both none when the words name neither.
    static std::pair<std::optional<MediaType>, std::optional<ReleaseFormat>> _mapFormat(const QStringList &words,
                                                                                        int quantity);
    static MetadataCandidate candidateFromSearch(const Json &result);
    static MetadataRelease releaseFromJson(const Json &release, const QUrl &site = CatalogOrigins::discogsSite());

private:
    // Calls may outlive the client (it is rebuilt when the token changes): they hold this.
    std::shared_ptr<const discogs_detail::Context> _context;
};

} // namespace quorvale
