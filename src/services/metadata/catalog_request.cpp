/*
 * Holds what the catalogue clients share for sending requests: the set-up of limiter and pauses,
 * the retry loop, the building of addresses and the common errors. A client gets its transport
 * from makeTransport() and hands it with a RetryRule to requestWithRetries(). Ids go through
 * pathSegment() before they become part of a path for catalogUrl(), which expects its path already
 * encoded.
 */
#include "services/metadata/catalog_request.h"

#include "core/failure_log.h"
#include "core/log_categories.h"
#include "l10n/l10n_lookup.h"
#include "services/metadata/network_failure.h"

#include <QStringList>

#include <algorithm>

namespace quorvale {
namespace {

constexpr Milliseconds networkRetryPause{800};
constexpr int busyWaits = 3;

} // namespace

CatalogTransport makeTransport(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<RateLimiter> limiter,
                               Milliseconds defaultInterval, CatalogClientOptions options)
{
    return {std::move(http), limiter ? std::move(limiter) : std::make_shared<RateLimiter>(defaultInterval),
            options.wait ? std::move(options.wait) : WaitFunction(timerWait), options.attemptTimeout};
}

// Every awaited call below is made first and awaited on its own line: this compiler destroys the
// temporaries of a call written inside a co_await twice.
QCoro::Task<HttpAnswer> requestWithRetries(CatalogTransport transport, RetryRule rule,
                                           std::function<QCoro::Task<HttpAnswer>()> attempt)
{
    for (int i = 0;; ++i) {
        // The outcome is carried out of the try block in these two variables, because co_await is
        // not allowed inside a catch handler.
        std::optional<HttpAnswer> answer;
        std::optional<NetworkError> failure;
        try {
            auto scheduled = transport.limiter->schedule(attempt);
            answer = co_await std::move(scheduled);
        } catch (const NetworkError &error) {
            failure = error;
        }
        if (failure) {
            logCaught(lcCatalogue, QStringLiteral("A %1 request").arg(rule.service), *failure);
            // Only the very first round may be repeated after a network failure; one that follows
            // a busy answer is reported at once.
            if (i == 0 && retriesAfter(networkFailure(*failure))) {
                auto pause = transport.wait(networkRetryPause);
                co_await std::move(pause);
                continue;
            }
            throw serviceUnreachable(rule.service, *failure);
        }
        // Rounds 0, 1 and 2 wait 1, 2 and 4 times the first back-off; a busy answer in round 3 is
        // returned to the caller. A network retry uses up round 0 too.
        if (answer->status == rule.busyStatus && i < busyWaits) {
            auto backoff = transport.wait(rule.firstBackoff * (1 << i));
            co_await std::move(backoff);
            continue;
        }
        co_return std::move(*answer);
    }
}

QUrl catalogUrl(const QUrl &root, const QString &path, const QueryItems &query)
{
    QUrl url(root);
    // Strict mode keeps existing escapes: "%2F" from pathSegment() stays as it is, where the
    // default mode would encode its percent sign again.
    url.setPath(root.path(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (query.isEmpty())
        return url;
    QStringList pairs;
    pairs.reserve(query.size());
    for (const auto &[key, value] : query)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
    url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    return url;
}

QString pathSegment(const QString &id, const QString &service)
{
    // True for an empty id as well. Dots need the check because percent-encoding leaves them
    // unchanged.
    const bool onlyDots = std::all_of(id.begin(), id.end(), [](QChar c) { return c == u'.'; });
    if (onlyDots)
        throw notFound(service);
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

MetadataException notFound(const QString &service)
{
    return MetadataException(currentL10n().metadataNotFound(service));
}

MetadataException serviceError(const QString &service, int status)
{
    return MetadataException(currentL10n().metadataServiceError(service, status));
}

} // namespace quorvale
