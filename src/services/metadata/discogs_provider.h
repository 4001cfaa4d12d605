#pragma once

#include "services/metadata/catalog_origins.h"
#include "services/metadata/catalog_request.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/metadata_provider.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUrl>
#include <qcoro/qcoroasyncgenerator.h>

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

    const std::shared_ptr<RateLimiter> &limiter() const;

    // The account of the token's owner. Paged lists are read 100 entries a page until the
    // answer's page count (one page when it gives none).
    static constexpr int collectionPageSize = 100;
    // The owner's user name; an answer without one fails as an unknown user, unauthorised.
    QCoro::Task<QString> identity() const;
    // The release ids of the whole wantlist.
    QCoro::Task<QSet<qint64>> wantIds(QString userName) const;
    // The entries of the collection (all folders), oldest addition first, each handed on whole. A
    // page is asked for only when the consumer wants more; a failing page ends the sequence with
    // its error. The sequence keeps what it needs: the client may go away meanwhile.
    QCoro::AsyncGenerator<Json> collectionReleases(QString userName) const;
    // Custom field name to field id; a name given twice keeps its last id.
    QCoro::Task<QHash<QString, qint64>> collectionFields(QString userName) const;
    // Adds the release to folder 1 and gives the new instance's id.
    QCoro::Task<qint64> addToCollection(QString userName, qint64 releaseId) const;
    QCoro::Task<void> setCollectionRating(QString userName, qint64 folderId, qint64 releaseId, qint64 instanceId,
                                          int rating) const;
    // The collection's media and sleeve grading text of a grade; none for none.
    static std::optional<QString> conditionText(std::optional<Condition> condition);
    // "/users/{name}" with the name as one percent-encoded segment.
    static QString _user(const QString &userName);
    // The path of one instance of a release in a folder of the user's collection.
    static QString _instance(const QString &userName, qint64 folderId, qint64 releaseId, qint64 instanceId);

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
