#pragma once

#include "services/metadata/http_exchange.h"
#include "services/metadata/json_fields.h"
#include "services/metadata/metadata_exception.h"
#include "services/metadata/rate_limiter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace quorvale {

// Query parameters in the order they are sent.
using QueryItem = std::pair<QString, QString>;
using QueryItems = QList<QueryItem>;

// How one service's requests are retried.
struct RetryRule {
    QString service;           // the name in messages: "Discogs", "MusicBrainz"
    int busyStatus = 429;      // the status that means "too many requests" or "busy"
    Milliseconds firstBackoff; // doubled on each of the three waits after a busy answer
};

// How a catalogue client pauses and how long one request may take.
struct CatalogClientOptions {
    WaitFunction wait;                  // retry and back-off pauses; a timer when empty
    Milliseconds attemptTimeout{20000}; // one whole request and answer
};

// What every catalogue client shares: the HTTP client, the service's limiter, the pauses.
// (Without a limiter of its own a client spaces its requests at its service's interval.)
struct CatalogTransport {
    std::shared_ptr<QNetworkAccessManager> http;
    std::shared_ptr<RateLimiter> limiter;
    WaitFunction wait;
    Milliseconds attemptTimeout;
};

CatalogTransport makeTransport(std::shared_ptr<QNetworkAccessManager> http, std::shared_ptr<RateLimiter> limiter,
                               Milliseconds defaultInterval, CatalogClientOptions options);

// Runs one request the way both catalogue clients do: each attempt as a task of the limiter; a
// failed first attempt (broken off, timed out, unknown) once more after 800 ms, other network
// failures reported as the service being unreachable; up to three waits after a busy answer.
// Waits happen outside the limiter. Returns the last answer, whatever its status.
QCoro::Task<HttpAnswer> requestWithRetries(CatalogTransport transport, RetryRule rule,
                                           std::function<QCoro::Task<HttpAnswer>()> attempt);

// The origin followed by a path and the query; every query value is percent-encoded, so "+" and
// "&" reach the service as written.
QUrl catalogUrl(const QUrl &root, const QString &path, const QueryItems &query);

// An id from an answer or a stored row as one path segment ("/" and "?" encoded). An empty id or
// one of only dots would name another endpoint and fails as not found at `service`.
QString pathSegment(const QString &id, const QString &service);

// The decimal digits of a typed or printed code, in order ("4 006381-33314 2" → "4006381333142").
QString digitsOf(const QString &text);

// "Not found ({service})", "{service} error {status}".
MetadataException notFound(const QString &service);
MetadataException serviceError(const QString &service, int status);

} // namespace quorvale
