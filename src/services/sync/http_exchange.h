#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace quorvale {

// An HTTP request that produced no complete response: no connection, a TLS failure, a response
// whose headers did not arrive in time, a body that stalled or broke off.
class HttpConnectionError : public std::runtime_error, public Failure {
public:
    explicit HttpConnectionError(const QString &text) : std::runtime_error(text.toStdString()), Failure(FailureKind::sync), _text(text) {}
    const QString &text() const { return _text; }

private:
    QString _text;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
};

struct HttpTimeouts {
    // From sending the request until the status line and headers have arrived.
    std::chrono::milliseconds headers{std::chrono::seconds(60)};
    // The longest pause while the body arrives.
    std::chrono::milliseconds bodyStall{std::chrono::seconds(60)};
};

// Takes the body piece by piece as it arrives, with the response's status, instead of the response
// keeping it.
using BodySink = std::function<void(int status, const QByteArray &bytes)>;

// Sends one request and waits for its whole response. Redirects are never followed: a 3xx is
// returned like any status. Timers bound the wait for the headers and every pause of the body, so
// a server that stops answering ends the exchange instead of holding it open.
QCoro::Task<HttpResponse> exchangeHttp(QNetworkAccessManager &client, QNetworkRequest request, QByteArray method,
                                       std::optional<QByteArray> body, HttpTimeouts timeouts, BodySink sink = {});

} // namespace quorvale
