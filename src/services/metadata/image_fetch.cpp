/*
 * Downloads one image over http or https and yields its bytes, or nothing for a refused address, a
 * network failure or an unusable answer. fetchImage() checks the address, then runs download()
 * directly or as one task of the given limiter. download() makes one exchange per address and
 * follows redirects itself under a single deadline, asking the header callback again at every hop.
 * imageHeadersOf() builds such a callback from a catalogue client.
 */
#include "services/metadata/image_fetch.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "services/metadata/metadata_provider.h"
#include "services/metadata/network_failure.h"

#include <chrono>

namespace quorvale {
namespace {

const QByteArray locationHeader = QByteArrayLiteral("Location");

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QCoro::Task<std::optional<QByteArray>> download(std::shared_ptr<QNetworkAccessManager> http, ImageFetch fetch)
{
    // Set when the download starts, so time spent queued in a limiter does not count. All hops
    // share it: with 30 s and a first hop of 12 s, the second gets 18 s.
    const auto deadline = std::chrono::steady_clock::now() + fetch.timeout;
    QUrl url = fetch.url;
    // Hops 0 to 5 allow six requests; a redirect in answer to the sixth ends the loop and gives
    // none.
    for (int hop = 0; hop <= maxImageRedirects; ++hop) {
        const auto left = std::chrono::duration_cast<Milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!isWebAddress(url) || left <= Milliseconds::zero())
            co_return std::nullopt;
        HttpRequest request;
        request.url = url;
        request.headers = fetch.headers ? fetch.headers(url) : HttpHeaders();
        request.timeout = left;
        request.maxBodyBytes = maxImageBytes;
        // Followed here, one hop at a time, so that each address is checked and gets its headers.
        request.redirects = QNetworkRequest::ManualRedirectPolicy;
        std::optional<HttpAnswer> answer;
        try {
            auto sending = exchange(http, request);
            answer = co_await std::move(sending);
        } catch (const NetworkError &error) {
            logCaught(lcImages, QStringLiteral("Fetching %1").arg(redactedUrl(url)), error);
            co_return std::nullopt;
        }
        if (isRedirect(answer->status)) {
            const QByteArray location = answer->header(locationHeader);
            if (location.isEmpty())
                co_return std::nullopt;
            // A relative Location is taken against the current address: "big/1.jpg" from
            // "/covers/1.jpg" gives "/covers/big/1.jpg". The next round checks the result before a
            // request goes out.
            url = url.resolved(QUrl::fromEncoded(location));
            continue;
        }
        if (answer->status != 200 || answer->body.isEmpty())
            co_return std::nullopt;
        co_return std::move(answer->body);
    }
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> fetchImage(std::shared_ptr<QNetworkAccessManager> http, ImageFetch fetch)
{
    if (!isWebAddress(fetch.url))
        co_return std::nullopt;
    if (!fetch.limiter) {
        auto downloading = download(std::move(http), std::move(fetch));
        co_return co_await std::move(downloading);
    }
    const std::shared_ptr<RateLimiter> limiter = fetch.limiter;
    auto scheduled = limiter->schedule([http, fetch] { return download(http, fetch); });
    co_return co_await std::move(scheduled);
}

ImageHeadersFor imageHeadersOf(std::shared_ptr<const MetadataProvider> provider)
{
    if (!provider)
        return {};
    // The captured pointer keeps the provider alive as long as the callback exists.
    return [provider](const QUrl &url) { return provider->imageHeaders(url); };
}

} // namespace quorvale
