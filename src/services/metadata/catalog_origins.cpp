/*
 * Gives the default origins as scheme and host without a trailing slash, because catalogUrl()
 * appends paths that start with one and would otherwise produce a double slash.
 */
#include "services/metadata/catalog_origins.h"

namespace quorvale {

QUrl CatalogOrigins::discogsApi()
{
    return QUrl(QStringLiteral("https://api.discogs.com"));
}

QUrl CatalogOrigins::discogsSite()
{
    return QUrl(QStringLiteral("https://www.discogs.com"));
}

QUrl CatalogOrigins::musicBrainz()
{
    return QUrl(QStringLiteral("https://musicbrainz.org"));
}

QUrl CatalogOrigins::coverArtArchive()
{
    return QUrl(QStringLiteral("https://coverartarchive.org"));
}

QUrl CatalogOrigins::centralBank()
{
    return QUrl(QStringLiteral("https://www.ecb.europa.eu"));
}

} // namespace quorvale
