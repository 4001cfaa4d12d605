#pragma once

#include "services/metadata/catalog_origins.h"
#include "services/metadata/catalog_request.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/metadata_provider.h"

#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace quorvale {

namespace musicbrainz_detail {
struct Context;
}

// Where the MusicBrainz client finds the services.
struct MusicBrainzOrigins {
    QUrl webService = CatalogOrigins::musicBrainz(); // the service's "/ws/2" lies below it
    QUrl coverArt = CatalogOrigins::coverArtArchive();
};

// The client of the MusicBrainz web service without sign-in: Lucene searches by barcode,
// catalogue number and text, and the release lookup with Cover Art Archive image addresses.
// Requests pass the MusicBrainz limiter that the account shares.
class MusicBrainzProvider : public MetadataProvider {
public:
    static constexpr Milliseconds interval{1100};
    static constexpr int searchLimit = 15;
    static constexpr int textSearchLimit = 20;

    using Origins = MusicBrainzOrigins;
    using Options = CatalogClientOptions;

    // Without a limiter the client spaces its own requests at `interval`.
    MusicBrainzProvider(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<RateLimiter> limiter,
                        QString userAgent, Origins origins = {}, Options options = {});

    MetadataSource source() const override { return MetadataSource::musicBrainz; }
    bool isConfigured() const override { return true; }
    // The user agent alone: the images need no credentials.
    HttpHeaders imageHeaders(const QUrl &imageUrl) const override;

    // By the digits; a 13-digit code with a leading 0 that finds nothing is tried once as the
    // 12-digit code it extends.
    QCoro::Task<QList<MetadataCandidate>> searchByBarcode(QString barcode) const override;
    // The number as written, or also without its blanks when it has some.
    QCoro::Task<QList<MetadataCandidate>> searchByCatalogNumber(QString catalogNumber) const override;
    QCoro::Task<QList<MetadataCandidate>> searchByText(QString text, std::optional<QString> label) const override;
    QCoro::Task<MetadataRelease> fetchRelease(QString id) const override;

    // One web-service call below "/ws/2": the answer's JSON object. `path` is sent as given:
    // values in it go through pathSegment.
    QCoro::Task<Json> _get(QString path, QueryItems query) const;
    QCoro::Task<QList<MetadataCandidate>> _search(QString query, int limit = searchLimit) const;

    const std::shared_ptr<RateLimiter> &limiter() const;

    // A backslash before every Lucene special character.
    static QString _escape(const QString &text);
    // Answer conversions; they fail with FormatException for objects they cannot convert.
    static MetadataCandidate candidateFromSearch(const Json &release, const QUrl &coverArt);
    static MetadataRelease releaseFromLookup(const Json &release, const QUrl &coverArt);

private:
    // Calls may outlive the client: they hold this.
    std::shared_ptr<const musicbrainz_detail::Context> _context;
};

} // namespace quorvale
