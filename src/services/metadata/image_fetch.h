#pragma once

#include "services/metadata/http_exchange.h"
#include "services/metadata/rate_limiter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace quorvale {

class MetadataProvider;

// The headers to send to one address; asked again for every redirect, since the next address may
// lie on another host.
using ImageHeadersFor = std::function<HttpHeaders(const QUrl &)>;

// What the image download is given.
struct ImageFetch {
    QUrl url;
    ImageHeadersFor headers;              // none: no extra headers
    std::shared_ptr<RateLimiter> limiter; // when set, the download is one task of it
    Milliseconds timeout{30000};          // for the whole download, redirects included
};

// Every image download of the application: covers, thumbnails, previews' artwork. Only http and
// https addresses are fetched (at every redirect too), and a body beyond `maxImageBytes` is
// abandoned, so no local file and no endless answer reaches an image decoder.
//
// The body of a 200 answer; none for any other status, an empty or too large body, a refused
// address or a network failure.
QCoro::Task<std::optional<QByteArray>> fetchImage(std::shared_ptr<QNetworkAccessManager> http, ImageFetch fetch);

// The headers a catalogue client wants for its images; no provider: no headers.
ImageHeadersFor imageHeadersOf(std::shared_ptr<const MetadataProvider> provider);

constexpr qint64 maxImageBytes = 20 * 1024 * 1024;
constexpr int maxImageRedirects = 5;

} // namespace quorvale
