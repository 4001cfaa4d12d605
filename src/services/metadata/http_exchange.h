#pragma once

#include "services/metadata/rate_limiter.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace quorvale {

// Request or response headers in the order they are sent or were received.
using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// What a server's answer may take unless the request says otherwise: far beyond any catalogue,
// account or preview answer, and small enough that a broken or hostile server cannot fill memory.
constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;

// Limits on a server's silence rather than on the whole exchange, for transfers of any length.
struct HttpTimeouts {
    // From sending the request until the status line and headers have arrived.
    std::chrono::milliseconds headers{std::chrono::seconds(60)};
    // The longest pause while the body arrives.
    std::chrono::milliseconds bodyStall{std::chrono::seconds(60)};
};

// Takes the body piece by piece as it arrives, with the answer's status, instead of the answer
// keeping it.
using BodySink = std::function<void(int status, const QByteArray &bytes)>;

// One HTTP exchange to make.
struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    // Sent with every method but a GET, even when empty, unless the request has no body at all.
    QByteArray body;
    // No body, not even an empty one (a WebDAV MKCOL or MOVE).
    bool withoutBody = false;
    // For the whole exchange, connection to last byte: a slow trickle does not keep it alive.
    // Not applied when `silence` is given.
    Milliseconds timeout{20000};
    // Instead of `timeout`: limits on the wait for the headers and on every pause of the body, so
    // that a long transfer may take its time while a server that stops answering ends it.
    std::optional<HttpTimeouts> silence;
    // The body is abandoned once it grows beyond this many bytes; negative: no cap.
    qint64 maxBodyBytes = maxAnswerBytes;
    QNetworkRequest::RedirectPolicy redirects = QNetworkRequest::NoLessSafeRedirectPolicy;
    // When set, the body goes here as it arrives and the answer's body stays empty.
    BodySink sink;
};

// An answer with its status, whatever the status was.
struct HttpAnswer {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name, compared without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const;
};

// Sends the request and reads the whole answer. Throws NetworkError when no complete answer
// arrived: the connection failed or broke off, a time-out passed or the body outgrew its cap.
QCoro::Task<HttpAnswer> exchange(std::shared_ptr<QNetworkAccessManager> http, HttpRequest request);

// Header values from settings and answers without control characters, so that no text can end a
// header line and add its own.
QByteArray headerValue(const QString &text);

} // namespace quorvale
